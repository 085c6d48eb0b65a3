/*
 * Builds the home screen in one call, in an order where later steps need earlier ones. Sprites are
 * registered under fixed names first, then the sound objects, the showcase figure and the upgrade
 * burst are created in the world. The canvas comes next: the layout in home.json places the
 * screens on it, and the binding callbacks hand those screens pointers to the sound, figure and
 * burst made before. The daily login tiles depend on the day's gold, so they are built in code
 * once the layout has produced their screen.
 */
#include "scenes/home_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/content.h"
#include "data/skeleton.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "scenes/gun_pictures.h"
#include "screens/fix_ui_banner.h"
#include "screens/gun_picture.h"
#include "screens/home_manager.h"
#include "screens/home_player_controler.h"
#include "screens/main_menu_sound.h"
#include "screens/screen_layouts.h"
#include "screens/screen_looks.h"
#include "screens/toast_manager.h"
#include "screens/ui_daily_login.h"
#include "screens/ui_equip_manager.h"
#include "screens/ui_home_manager.h"
#include "screens/ui_setting_manager.h"
#include "screens/ui_skin.h"

namespace scenes {
namespace {

using engine::SceneObject;
using engine::ui::RectLayout;
namespace ui = engine::ui;

// Picture names of the home screen.
constexpr const char* kTabNormal = "iHomeTab";
constexpr const char* kTabSelected = "iHomeTabSelected";
// These two names go to UIHomeManager as iHomeBg and iNormalBg. Its code receives only the names,
// so the sprites have to be registered under exactly these strings.
constexpr const char* kHomeBackground = "iHomeBg";
constexpr const char* kShopBackground = "iShopBg";
// Flat button looks, dark enough that white labels read on them.
constexpr const char* kButtonAction = "iButtonAction";  // buy, upgrade, use, claim
constexpr const char* kButtonPlay = "iButtonPlay";
constexpr const char* kButtonVideo = "iButtonVideo";  // offers that play a video
constexpr const char* kButtonPlain = "iButtonPlain";  // arrows, settings, close
constexpr const char* kCheckBox = "iCheckBox";
constexpr const char* kCoin = "iCoin";
constexpr const char* kLockShackle = "iLockShackle";
constexpr const char* kFloorPatch = "iFloorPatch";  // round patch under the showcase, tinted per use

// The showcase lives in a stage scaled down a thousand times, so the screen-shape offset (written
// in stage units) moves it by a fraction of a unit.
constexpr float kStageScale = 0.001f;

// One gold for the coin, the arrows, the check mark and the daily amounts, so a change here
// recolours them together. The flat coin and today's frame spell out the same numbers themselves
// and have to be changed by hand.
constexpr glm::vec4 kGoldColor{1.0f, 0.78f, 0.15f, 1.0f};

// Puts plain shapes under the names that the code below uses. It has to run before
// RegisterGunPictures, which registers the gun names again with a picture attached; in the other
// order these plain cards would come after the pictures.
void RegisterSprites(engine::Engine& e, const std::vector<data::GunData>& guns) {
    using engine::SpriteDesc;
    using engine::SpriteLibrary;
    using engine::SpriteShape;
    SpriteLibrary::Get(e).Register(kTabNormal, {.fill = {0.25f, 0.28f, 0.33f, 1.0f}});
    SpriteLibrary::Get(e).Register(kTabSelected, {.fill = {0.95f, 0.65f, 0.15f, 1.0f}});
    SpriteLibrary::Get(e).Register(kHomeBackground, {.shape = SpriteShape::Rect, .fill = {0.2f, 0.32f, 0.45f, 1.0f}});
    SpriteLibrary::Get(e).Register(kShopBackground, {.shape = SpriteShape::Rect, .fill = {0.14f, 0.15f, 0.18f, 1.0f}});
    SpriteLibrary::Get(e).Register(kFloorPatch, {.shape = SpriteShape::Circle});
    // The button looks differ only in fill and rim. Rim width and corner radius are set once here,
    // so the four kinds keep the same outline.
    auto button = [&e](const char* name, glm::vec4 fill, glm::vec4 rim) {
        SpriteLibrary::Get(e).Register(name,
                                       {.fill = fill, .outline = rim, .outlineWidth = 0.05f, .cornerRadius = 0.25f});
    };
    button(kButtonAction, {0.18f, 0.42f, 0.8f, 1.0f}, {0.1f, 0.22f, 0.45f, 1.0f});
    button(kButtonPlay, {0.2f, 0.66f, 0.28f, 1.0f}, {0.1f, 0.36f, 0.14f, 1.0f});
    button(kButtonVideo, {0.55f, 0.24f, 0.78f, 1.0f}, {0.3f, 0.12f, 0.45f, 1.0f});
    button(kButtonPlain, {0.3f, 0.34f, 0.42f, 1.0f}, {0.16f, 0.18f, 0.23f, 1.0f});
    SpriteLibrary::Get(e).Register(kCheckBox, {.fill = {0.08f, 0.09f, 0.11f, 1.0f},
                                               .outline = {0.8f, 0.82f, 0.86f, 1.0f},
                                               .outlineWidth = 0.06f,
                                               .cornerRadius = 0.2f});
    // The same coin as the battle's: a rim and a struck mark, so it reads as money, not a dot.
    SpriteLibrary::Get(e).Register(kCoin, {.shape = SpriteShape::Circle,
                                           .fill = kGoldColor,
                                           .outline = {0.62f, 0.42f, 0.04f, 1.0f},
                                           .outlineWidth = 0.12f,
                                           .glyph = "$",
                                           .glyphColor = {0.62f, 0.42f, 0.04f, 1.0f}});
    // White, so the skin shop's badge takes the colour of its state.
    SpriteLibrary::Get(e).Register("iBadge", {.fill = {1, 1, 1, 1}, .cornerRadius = 0.5f});
    // The notice tints its text with the background's colour, so the darkness lives in the sprite.
    SpriteLibrary::Get(e).Register("iToastBg", {.fill = {0.08f, 0.08f, 0.1f, 0.9f}});
    // Glyphs the window's font has: the lock is drawn as a body with a shackle ring on top.
    SpriteLibrary::Get(e).Register("iLock", {.fill = {0.85f, 0.66f, 0.2f, 1.0f},
                                             .outline = {0.3f, 0.22f, 0.05f, 1.0f},
                                             .outlineWidth = 0.06f,
                                             .cornerRadius = 0.2f});
    // The fill has zero alpha, so only the outline shows and the circle reads as a ring. It takes
    // the same gold as the lock's body, so the two pieces look like one lock.
    SpriteLibrary::Get(e).Register(kLockShackle, {.shape = SpriteShape::Circle,
                                                  .fill = {0, 0, 0, 0},
                                                  .outline = {0.85f, 0.66f, 0.2f, 1.0f},
                                                  .outlineWidth = 0.2f});
    SpriteLibrary::Get(e).Register(
        "iHand", {.shape = SpriteShape::Glyph, .glyph = "\xE2\x98\x9D", .glyphColor = {1.0f, 0.9f, 0.55f, 1.0f}});
    // The upgrade hint: a gold arrow, a shaft behind a head.
    SpriteLibrary::Get(e).Register(
        "iArrowShaft",
        {.fill = kGoldColor, .outline = {0.45f, 0.3f, 0.02f, 1.0f}, .outlineWidth = 0.12f, .cornerRadius = 0.3f});
    SpriteLibrary::Get(e).Register("iArrowLeft",
                                   {.shape = SpriteShape::Glyph, .glyph = "\xE2\x97\x80", .glyphColor = kGoldColor});
    SpriteLibrary::Get(e).Register("iCheck",
                                   {.shape = SpriteShape::Glyph, .glyph = "\xE2\x9C\x94", .glyphColor = kGoldColor});
    // Panels: rounded, a darker rim and a drop shadow, so they sit above the world.
    // Opaque, so a figure behind a panel never shows through it.
    SpriteLibrary::Get(e).Register("iPanel", {.fill = {0.16f, 0.19f, 0.26f, 1.0f},
                                              .outline = {0.06f, 0.07f, 0.1f, 1.0f},
                                              .outlineWidth = 0.012f,
                                              .cornerRadius = 0.06f,
                                              .shadow = {0, 0, 0, 0.45f}});
    SpriteLibrary::Get(e).Register("iDayTile", {.fill = {0.24f, 0.28f, 0.37f, 1.0f},
                                                .outline = {0.1f, 0.12f, 0.16f, 1.0f},
                                                .outlineWidth = 0.03f,
                                                .cornerRadius = 0.12f});
    // The fill is mostly transparent because BuildDailyTiles stretches this frame over the whole
    // tile after adding the coins and the amount. An opaque fill would hide them.
    SpriteLibrary::Get(e).Register("iDayToday", {.fill = {1.0f, 0.85f, 0.35f, 0.28f},
                                                 .outline = {1.0f, 0.78f, 0.15f, 1.0f},
                                                 .outlineWidth = 0.05f,
                                                 .cornerRadius = 0.12f});
    // Carries no glyph, unlike iCoin: the daily tiles squash it to 84 by 40 and overlap the
    // copies, where a struck mark would be distorted and half covered.
    SpriteLibrary::Get(e).Register("iCoinFlat", {.shape = SpriteShape::Circle,
                                                 .fill = {1.0f, 0.78f, 0.15f, 1.0f},
                                                 .outline = {0.62f, 0.42f, 0.04f, 1.0f},
                                                 .outlineWidth = 0.14f});
    SpriteLibrary::Get(e).Register("iTick", {.shape = SpriteShape::Circle,
                                             .fill = {0.2f, 0.7f, 0.3f, 1.0f},
                                             .outline = {0.08f, 0.3f, 0.1f, 1.0f},
                                             .outlineWidth = 0.08f,
                                             .glyph = "\xE2\x9C\x94",
                                             .glyphColor = {1, 1, 1, 1}});
    // The gun's name on a slate card is what shows when no model picture can be made, for instance
    // without a window or for a gun that has no model template.
    for (const data::GunData& gun : guns)
        SpriteLibrary::Get(e).Register(kGunPicturePrefix + gun.gunName,
                                       {.fill = {0.3f, 0.3f, 0.34f, 1.0f}, .glyph = gun.gunName});
}

// Both anchors are the same point, so the rectangle does not stretch with its parent: the size is
// taken as given and the position is the offset of the centre from that point. With anchor {0.5,
// 1}, position {0, -30} and height 50, the centre lies 30 below the parent's top edge and the
// upper side 5 below it.
RectLayout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {.anchorMin = anchor, .anchorMax = anchor, .pivot = {0.5f, 0.5f}, .position = position, .size = size};
}

// A picture that lets taps through to what lies under it.
SceneObject& Decoration(engine::Engine& e, SceneObject& parent, const std::string& name, const RectLayout& rect,
                        const std::string& sprite) {
    SceneObject& o = ui::MakeImage(e, parent, name, rect, sprite);
    // The image component is used without a check, so this relies on MakeImage having added one.
    // Without this line a coin or tick would be the target of a tap meant for what lies under it.
    o.GetComponent<engine::Image>()->raycastTarget = false;
    return o;
}

// Borrowed pointers to components on the Music and SoundManager objects. They are kept together so
// BuildHomeScene can give the same sources to the home manager, the equip shop and the settings.
struct Sound {
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    screens::MainMenuSound* player = nullptr;
};

// Music and effects get separate sources on separate objects, so the settings screen can be handed
// each on its own. The effects source starts without a clip; the MainMenuSound beside it holds the
// clips and is pointed at that source through its manager.
Sound BuildSound(engine::Engine& e) {
    engine::ClipLibrary& clips = engine::ClipLibrary::Get(e);
    SceneObject& musicObject = e.CreateObject("Music");
    auto& music = musicObject.AddComponent<engine::AudioSource>(clips.Get("music_home"), 1.0f, true, true);

    SceneObject& soundObject = e.CreateObject("SoundManager");
    auto& effects = soundObject.AddComponent<engine::AudioSource>();
    auto& player = soundObject.AddComponent<screens::MainMenuSound>();
    player.manager.Reset(&effects);
    player.button = clips.Get("button");
    player.upgrade = clips.Get("upgrade");
    player.gold = clips.Get("gold");
    return {&music, &effects, &player};
}

// The showcase: its own skeleton under the animated first child, and the parents the pooled gun
// and character instances hang from.
SceneObject& BuildShowcase(engine::Engine& e) {
    SceneObject& cameraObject = e.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    // Far enough back that the whole gunner, gun raised, stands between the top bar and Play,
    // his feet on the shadow patch.
    cameraObject.SetPosition({0.0f, 1.5f, -5.5f});
    // Tilts the view downwards. Over the 5.5 units to the figure, 8 degrees drop the line of sight
    // by about 0.77, so the middle of the picture falls near height 0.73 rather than at the
    // camera's own 1.5.
    cameraObject.SetLocalEulerAngles({8.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 40.0f;
    // The same colour as the home background sprite. Change both together, or the world behind the
    // canvas no longer matches it.
    camera.background = {0.2f, 0.32f, 0.45f, 1.0f};

    // The two pools are created under the names HomePlayerControler declares, before that
    // component is added further down, so they exist by the time it can ask for them.
    engine::Pools& pools = engine::Pools::Get(e);
    pools.Create(screens::HomePlayerControler::kGunPool);
    pools.Create(screens::HomePlayerControler::kCharacterPool);

    SceneObject& stage = e.CreateObject("ShowcaseStage");
    stage.SetLocalScale(glm::vec3(kStageScale));

    SceneObject& player = e.CreateObject("Player", &stage);
    // Undoes the stage's scale: 0.001 times 1000 is 1, so the figure keeps its normal size. Its
    // local position is still measured in stage units, so an offset of 100 moves it by only 0.1 in
    // the world. Changing one scale without the other would resize the figure.
    player.SetLocalScale(glm::vec3(1.0f / kStageScale));
    player.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing the camera
    // Created before InitGun and InitCharacter so that it is the player's first child. Keep this
    // order when adding children.
    SceneObject& model = e.CreateObject("Model", &player);
    auto& animator = model.AddComponent<engine::Animator>(engine::AnimatorControllers::Get(e).Find("showcase"));
    animator.keepStateOnDisable = false;
    // The skeleton hangs under the object with the animator, and its root is passed to the
    // controler below as rootTrans. The gun and character parents are siblings of the model, not
    // part of the skeleton.
    SceneObject& hips = data::BuildSkeleton(e, &model);
    SceneObject& gunParent = e.CreateObject("InitGun", &player);
    SceneObject& characterParent = e.CreateObject("InitCharacter", &player);

    auto& controler = player.AddComponent<screens::HomePlayerControler>();
    controler.initGunTrans.Reset(&gunParent);
    controler.initCharacterTrans.Reset(&characterParent);
    controler.rootTrans.Reset(&hips);
    return player;
}

// The upgrade burst rises in front of the showcase, not in the canvas.
engine::ParticleEffect& BuildUpgradeFx(engine::Engine& e) {
    SceneObject& fx = e.CreateObject("fxUpgrade");
    fx.SetPosition({0.0f, 1.0f, 0.0f});
    // Turns the effect's forward axis from +z to straight up, which makes the cone open upwards.
    fx.SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    // With an emission rate of zero the 40 burst particles are all there is. Since playOnAwake is
    // off, nothing appears when the scene opens; the effect waits for the equip shop, which
    // receives it as fxUpgrade.
    engine::ParticleSettings burst{.duration = 0.3f,
                                   .playOnAwake = false,
                                   .emissionRate = 0.0f,
                                   .burstCount = 40,
                                   .lifetime = 0.6f,
                                   .startSpeed = 2.5f,
                                   .coneAngle = 60.0f,
                                   .gravity = 2.0f};
    return fx.AddComponent<engine::ParticleEffect>(burst);
}

// The week's tiles: the day, a stack of coins that grows with the day's gold, its amount, a tick
// once claimed and a frame on today (both shown by UIDailyLogin).
void BuildDailyTiles(engine::Engine& e, screens::UIDailyLogin& daily) {
    // Without a container there is nothing to hang tiles on, so the function leaves quietly and
    // the rest of the screen still works.
    SceneObject* days = daily.days.get();
    if (!days) return;
    // Starts at 1 rather than 0 because it is the divisor in the coin count below; a week with no
    // gold at all would otherwise divide by zero.
    int most = 1;
    for (int d = 0; d < screens::UIDailyLogin::kDays; ++d) most = std::max(most, daily.goldReward.ForDay(d));
    for (int d = 0; d < screens::UIDailyLogin::kDays; ++d) {
        // Four tiles on the first row, three centred on the second.
        const int row = d / 4;
        const int col = d % 4;
        // Columns are 214 apart for tiles 196 wide, leaving gaps of 18. The first row has centres
        // at -321, -107, 107 and 321, the second at -214, 0 and 214, so both are symmetrical about
        // the middle.
        const float x =
            row == 0 ? -321.0f + 214.0f * static_cast<float>(col) : -214.0f + 214.0f * static_cast<float>(col);
        // The rows are 250 apart for tiles 236 high, which leaves 14 between them.
        const float y = row == 0 ? 125.0f : -125.0f;
        SceneObject& tile =
            ui::MakeImage(e, *days, "Day" + std::to_string(d + 1), ui::Centered({x, y}, {196, 236}), "iDayTile");
        tile.GetComponent<engine::Image>()->raycastTarget = false;
        ui::MakeText(e, tile, "tDay", At({0.5f, 1}, {0, -30}, {190, 50}), "DAY " + std::to_string(d + 1), 40.0f);
        const int gold = daily.goldReward.ForDay(d);
        // One coin plus the day's share of the best day in quarters, rounded up by adding most - 1
        // before the integer division. With a best day of 1000, a day of 300 gives (1200 + 999) /
        // 1000 = 2, so 3 coins, and the best day gives 5. A day without gold would show a single
        // coin.
        const int coins = 1 + (gold * 4 + most - 1) / most;  // 2..5 coins, more for bigger days
        // Stacks from the bottom up. Each coin sits 15 higher than the last but is 40 tall, so
        // they overlap like a pile. The lowest reaches down to -58 from the tile's centre, just
        // clear of the amount, whose box ends at -66.
        for (int c = 0; c < coins; ++c)
            Decoration(e, tile, "iCoin" + std::to_string(c),
                       At({0.5f, 0.5f}, {0, -38.0f + 15.0f * static_cast<float>(c)}, {84, 40}), "iCoinFlat");
        ui::MakeText(e, tile, "tAmount", At({0.5f, 0}, {0, 26}, {190, 52}), std::to_string(gold), 44.0f, kGoldColor)
            .GetComponent<engine::Text>()
            ->bold = true;
        // The frame and the tick both start hidden, so a fresh tile shows neither today nor
        // claimed until UIDailyLogin switches them on.
        Decoration(e, tile, "iToday", ui::Stretch(), "iDayToday").SetActive(false);
        Decoration(e, tile, "iTick", At({1, 0}, {-34, 84}, {62, 62}), "iTick").SetActive(false);
    }
}

}  // namespace

// Expects an engine with its facilities in place and fills its current scene. The order of the
// steps matters: what the screens point at is made before the layout is loaded, and the daily
// tiles after it.
void BuildHomeScene(engine::Engine& e) {
    // InstallGame normally has loaded the content already; this covers an engine set up without
    // it. A failure is only logged, and the scene is then built from whatever the content holds.
    if (!data::Content::Get(e).loaded) {
        std::string error;
        if (!data::LoadContent(e, data::DefaultContentFolder(), error)) engine::Log::Error(error);
    }
    const data::Content& content = data::Content::Get(e);
    RegisterSprites(e, content.guns);
    // Uses the same names as RegisterSprites, so each gun with a usable model trades its name card
    // for a picture. The shapes are kept for the whole run, so when the loading bar has already
    // made them, no model is built again here.
    RegisterGunPictures(e, content.guns, [&](size_t i) { return kGunPicturePrefix + content.guns[i].gunName; });

    const Sound sound = BuildSound(e);
    SceneObject& player = BuildShowcase(e);
    engine::ParticleEffect& upgradeFx = BuildUpgradeFx(e);

    SceneObject& canvas = ui::MakeCanvas(e);
    auto& home = canvas.AddComponent<screens::UIHomeManager>();
    home.iButon = kTabNormal;
    home.iButtonClick = kTabSelected;
    home.iHomeBg = kHomeBackground;
    home.iNormalBg = kShopBackground;
    home.levelData = content.tables;
    home.music.Reset(sound.music);
    home.sound.Reset(sound.effects);
    home.soundManager.Reset(sound.player);
    home.player.Reset(&player);
    auto& toast = e.CreateObject("ToastManager").AddComponent<screens::ToastManager>();

    // Set by the UIDailyLogin callback while the layout loads. It stays null if the layout places
    // no such screen, and the tiles are then skipped.
    screens::UIDailyLogin* daily = nullptr;
    engine::ui::LayoutBindings bindings;
    // Use passes in components that already exist, while Place names a type the layout may create,
    // with an optional callback to fill in what the layout cannot know. Several callbacks capture
    // locals of this function by reference, so the bindings must not be kept or run after it
    // returns.
    bindings.Use(home)
        .Use(toast)
        .Place<screens::FixUIBanner>()
        .Place<screens::PopIn>()
        .Place<screens::SkinTag>()
        .Place<screens::CoinFlight>([](screens::CoinFlight& flight) { flight.coinSprite = "iCoin"; })
        .Place<screens::GunPicture>()
        .Place<screens::UIEquipManager>([&](screens::UIEquipManager& shop) {
            // Filled in the order of content.guns, so an index into listGun is also the index of
            // the gun. Sorting or filtering one list alone would show the wrong pictures.
            for (const data::GunData& gun : content.guns) shop.listGun.push_back(kGunPicturePrefix + gun.gunName);
            shop.soundManager.Reset(sound.player);
            shop.fxUpgrade.Reset(&upgradeFx);
        })
        .Place<screens::UISkin>([&](screens::UISkin& shop) {
            // The skin shop, the settings, the daily login and both managers all receive this one
            // figure, so whatever one of them does to it is seen by the others.
            shop.character.Reset(&player);
            shop.data = content.tables;
        })
        .Place<screens::UISettingManager>([&](screens::UISettingManager& settings) {
            settings.player.Reset(&player);
            settings.music.Reset(sound.music);
            settings.sound.Reset(sound.effects);
        })
        .Place<screens::UIDailyLogin>([&](screens::UIDailyLogin& d) {
            d.goldReward = content.dailyGold;
            d.player.Reset(&player);
            daily = &d;
        });
    // The callbacks above have run by the time this returns, which is why the daily pointer is
    // tested only afterwards.
    screens::LoadLayout(e, canvas, "home.json", bindings);
    if (daily) BuildDailyTiles(e, *daily);

    SceneObject& manager = e.CreateObject("HomeManager");
    manager.AddComponent<screens::HomeManager>().player.Reset(&player);
}

}  // namespace scenes
