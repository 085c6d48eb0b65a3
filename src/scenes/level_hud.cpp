/*
 * Builds the battle's HUD: its pictures, sounds, canvas and the components the layout file fills
 * in. BuildBattleHud registers the sprites first, puts the in-game manager and the toast on the
 * canvas, makes the audio objects, then loads "hud.json" with bindings that set up components as
 * they are placed. What depends on the loaded widgets comes after that: the first gun's picture
 * and the home button's animator. The pieces find each other through sprite, clip and template
 * names, so those strings have to agree. RegisterHudTemplates supplies the touch mark separately.
 */
#include "scenes/level_hud.h"

#include <string>
#include <tuple>

#include "battle/in_game_sound.h"
#include "data/content.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "scenes/gun_pictures.h"
#include "screens/fix_ui_banner.h"
#include "screens/gun_picture.h"
#include "screens/screen_layouts.h"
#include "screens/screen_looks.h"
#include "screens/toast_manager.h"
#include "screens/ui_end_game_manager.h"
#include "screens/ui_in_game_manager.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::SceneObject;

// The one place that forms a gun's sprite name, from its position in the content's gun list: the
// first is "hud_gun_0". Registration and the HUD's list both use it, so they can't drift apart.
std::string GunSprite(size_t index) {
    return "hud_gun_" + std::to_string(index);
}

// --- Sound -------------------------------------------------------------------------------------

battle::InGameSound& BuildSound(engine::Engine& e, screens::UIInGameManager& hud) {
    // Makes one audio source for music and another for effects, gives the HUD both, and returns
    // the effects player so that the end screen can share it.
    engine::ClipLibrary& clips = engine::ClipLibrary::Get(e);
    SceneObject& musicObject = e.CreateObject("Music");
    hud.music = engine::Ref<engine::AudioSource>(
        musicObject.AddComponent<engine::AudioSource>(clips.Get("music_battle"), 1.0f, true, true));

    SceneObject& soundObject = e.CreateObject("Sound");
    engine::AudioSource& source = soundObject.AddComponent<engine::AudioSource>();
    hud.sound = engine::Ref<engine::AudioSource>(source);
    battle::InGameSound& player = soundObject.AddComponent<battle::InGameSound>();
    // The same source as hud.sound, so what is done to that source also reaches the sounds played
    // through the player, the kill burst among them.
    player.manager = engine::Ref<engine::AudioSource>(source);
    player.button = clips.Get("button");
    player.gold = clips.Get("gold");
    player.ak = clips.Get("ak");
    player.shotgun = clips.Get("shotgun");
    player.laser = clips.Get("laser");
    player.hit = clips.Get("hit");
    player.explode = clips.Get("explode");
    player.zombieAttack = clips.Get("zombieAttack");
    player.win = clips.Get("win");
    player.lose = clips.Get("lose");
    // Synthesised now rather than at the first kill, so no battle frame pays for it.
    clips.Get("kill_burst");
    // PlayKillSound in the level feedback reaches the effects source through the HUD's sound
    // manager; without this link kills would be silent.
    hud.SetSoundManager(&player);
    return player;
}

// Builds one touch mark for the template. The picture is given by name, "hud_touch", which
// RegisterSprites has to have registered by the time the mark is drawn.
SceneObject& BuildTouchFx(engine::Engine& e) {
    SceneObject& fx = e.CreateObject("TouchFx");
    fx.SetLayer(5);
    auto& rect = fx.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {90.0f, 90.0f};
    auto& image = fx.AddComponent<engine::Image>();
    image.sprite = "hud_touch";
    // The mark appears under the finger, so it must let touches through to the buttons beneath it.
    image.raycastTarget = false;
    return fx;
}

// Draws nothing itself: it files descriptions under names that the HUD, the end screen and the
// touch mark ask for later. Renaming one here means changing its users too.
void RegisterSprites(engine::Engine& e) {
    using engine::SpriteDesc;
    using engine::SpriteLibrary;
    using engine::SpriteShape;
    // One style with the home screen: rounded, a darker rim, a drop shadow; gold for what pays.
    constexpr glm::vec4 kRim{0.05f, 0.06f, 0.09f, 1.0f};
    // Shared by the progress bar, the countdown ring, the coin, the arrow and the victory ribbon,
    // so a change here recolours them together.
    constexpr glm::vec4 kGold{1.0f, 0.78f, 0.15f, 1.0f};
    SpriteLibrary::Get(e).Register(
        "hud_frame",
        {.fill = {0.12f, 0.12f, 0.14f, 0.9f}, .outline = kRim, .outlineWidth = 0.08f, .cornerRadius = 0.3f});
    SpriteLibrary::Get(e).Register("hud_progress", {.shape = SpriteShape::Rect, .fill = kGold});
    SpriteLibrary::Get(e).Register("iHpGreen", {.fill = {0.3f, 0.85f, 0.35f, 1.0f}, .cornerRadius = 0.3f});
    SpriteLibrary::Get(e).Register("iHpRed", {.fill = {0.9f, 0.15f, 0.12f, 1.0f}, .cornerRadius = 0.3f});
    // The resting look of a support button. "iButtonClick" below is the active one: same disc and
    // shadow, but orange with a thicker rim, so the swap changes colour without changing shape.
    SpriteLibrary::Get(e).Register("iButton", {.shape = SpriteShape::Circle,
                                               .fill = {0.2f, 0.45f, 0.85f, 1.0f},
                                               .outline = {1, 1, 1, 1},
                                               .outlineWidth = 0.04f,
                                               .shadow = {0, 0, 0, 0.4f}});
    SpriteLibrary::Get(e).Register("iButtonClick", {.shape = SpriteShape::Circle,
                                                    .fill = {0.95f, 0.6f, 0.1f, 1.0f},
                                                    .outline = {1, 1, 1, 1},
                                                    .outlineWidth = 0.06f,
                                                    .shadow = {0, 0, 0, 0.4f}});
    // The countdown ring round an active support button, emptied clockwise.
    SpriteLibrary::Get(e).Register(
        "hud_ring", {.shape = SpriteShape::Circle, .fill = {0, 0, 0, 0}, .outline = kGold, .outlineWidth = 0.07f});
    SpriteLibrary::Get(e).Register("icon_wheel", {.shape = SpriteShape::Circle,
                                                  .fill = {0.35f, 0.22f, 0.1f, 1.0f},
                                                  .outline = {0.12f, 0.08f, 0.04f, 1.0f},
                                                  .outlineWidth = 0.16f});
    SpriteLibrary::Get(e).Register("icon_barrel", {.fill = {0.24f, 0.25f, 0.3f, 1.0f},
                                                   .outline = {0.08f, 0.08f, 0.1f, 1.0f},
                                                   .outlineWidth = 0.14f,
                                                   .cornerRadius = 0.35f});
    SpriteLibrary::Get(e).Register("icon_plane", {.fill = {0.92f, 0.94f, 0.97f, 1.0f},
                                                  .outline = {0.2f, 0.24f, 0.32f, 1.0f},
                                                  .outlineWidth = 0.14f,
                                                  .cornerRadius = 0.5f});
    // Plain white, so the tint of the image that shows it decides the colour.
    SpriteLibrary::Get(e).Register("hud_lock", {.shape = SpriteShape::Circle, .fill = {1, 1, 1, 1}});
    // The body and the shackle below have the same brass colour. The shackle is a ring with a
    // clear middle, so the two laid together read as one lock; change their colours together.
    SpriteLibrary::Get(e).Register("hud_padlock", {.fill = {0.85f, 0.66f, 0.2f, 1.0f}, .cornerRadius = 0.2f});
    SpriteLibrary::Get(e).Register("hud_shackle", {.shape = SpriteShape::Circle,
                                                   .fill = {0, 0, 0, 0},
                                                   .outline = {0.85f, 0.66f, 0.2f, 1.0f},
                                                   .outlineWidth = 0.2f});
    // The rim and the "$" use one dark gold, which keeps the sign readable on the bright face.
    SpriteLibrary::Get(e).Register("hud_coin", {.shape = SpriteShape::Circle,
                                                .fill = kGold,
                                                .outline = {0.62f, 0.42f, 0.04f, 1.0f},
                                                .outlineWidth = 0.12f,
                                                .glyph = "$",
                                                .glyphColor = {0.62f, 0.42f, 0.04f, 1.0f}});
    // The same purple as "hud_video_disc" below, so both shapes of video offer are recognised as
    // one thing; keep the two fills equal.
    SpriteLibrary::Get(e).Register("hud_video", {.fill = {0.55f, 0.2f, 0.75f, 0.95f},
                                                 .outline = kRim,
                                                 .outlineWidth = 0.04f,
                                                 .cornerRadius = 0.3f,
                                                 .shadow = {0, 0, 0, 0.4f}});
    // A video offer on a support button: a purple disc with a play mark and "AD".
    SpriteLibrary::Get(e).Register("hud_video_disc", {.shape = SpriteShape::Circle,
                                                      .fill = {0.55f, 0.2f, 0.75f, 0.95f},
                                                      .outline = {1, 1, 1, 1},
                                                      .outlineWidth = 0.04f});
    SpriteLibrary::Get(e).Register("hud_play",
                                   {.shape = SpriteShape::Glyph, .glyph = "\xE2\x96\xB6", .glyphColor = {1, 1, 1, 1}});
    // Green to go on, slate to go back; the light rim keeps both apart from the tinted panels.
    auto button = [&](const char* name, glm::vec4 fill) {
        // Rim, corners and shadow are fixed here, so the buttons made through this helper differ
        // in fill alone.
        SpriteLibrary::Get(e).Register(name, {.fill = fill,
                                              .outline = {0.92f, 0.95f, 0.9f, 1.0f},
                                              .outlineWidth = 0.04f,
                                              .cornerRadius = 0.25f,
                                              .shadow = {0, 0, 0, 0.4f}});
    };
    button("hud_button", {0.2f, 0.62f, 0.3f, 1.0f});
    button("hud_button_plain", {0.3f, 0.34f, 0.42f, 1.0f});
    SpriteLibrary::Get(e).Register("hud_pause", {.shape = SpriteShape::Circle,
                                                 .fill = {0.15f, 0.15f, 0.18f, 0.9f},
                                                 .outline = {1, 1, 1, 0.8f},
                                                 .outlineWidth = 0.05f,
                                                 .glyph = "II"});
    SpriteLibrary::Get(e).Register("hud_alert", {.fill = {0.85f, 0.1f, 0.1f, 0.85f}, .cornerRadius = 0.4f});
    // The result panels below repeat this rim, corner radius and shadow with other fills, so a
    // change to the popup's shape belongs in both places.
    SpriteLibrary::Get(e).Register("hud_popup", {.fill = {0.16f, 0.18f, 0.24f, 0.97f},
                                                 .outline = kRim,
                                                 .outlineWidth = 0.012f,
                                                 .cornerRadius = 0.08f,
                                                 .shadow = {0, 0, 0, 0.45f}});
    // The shaft of the arrow; its head is the separate "hud_arrow_up" glyph in the same gold.
    SpriteLibrary::Get(e).Register(
        "hud_arrow_shaft",
        {.fill = kGold, .outline = {0.45f, 0.3f, 0.02f, 1.0f}, .outlineWidth = 0.12f, .cornerRadius = 0.3f});
    SpriteLibrary::Get(e).Register("hud_arrow_up",
                                   {.shape = SpriteShape::Glyph, .glyph = "\xE2\x96\xB2", .glyphColor = kGold});
    // A crisp ring where the finger touched: an open centre, a bright rim.
    SpriteLibrary::Get(e).Register("hud_touch", {.shape = SpriteShape::Circle,
                                                 .fill = {1.0f, 1.0f, 1.0f, 0.0f},
                                                 .outline = {1, 0.92f, 0.45f, 1},
                                                 .outlineWidth = 0.1f});
    // The panels' slate tinted by the outcome, dark enough for the buttons on them to stand out.
    auto resultPanel = [&](const char* name, glm::vec4 fill) {
        // Takes the outcome's fill and keeps the rest alike, so winning and losing show the same
        // panel in another colour.
        SpriteLibrary::Get(e).Register(
            name,
            {.fill = fill, .outline = kRim, .outlineWidth = 0.012f, .cornerRadius = 0.08f, .shadow = {0, 0, 0, 0.45f}});
    };
    // These two names are handed to the end screen as its victory and lose sprites in
    // BuildBattleHud.
    resultPanel("end_victory", {0.13f, 0.27f, 0.2f, 0.97f});
    resultPanel("end_lose", {0.32f, 0.13f, 0.15f, 0.97f});
    SpriteLibrary::Get(e).Register("end_ribbon_win", {.fill = kGold,
                                                      .outline = {0.55f, 0.36f, 0.02f, 1.0f},
                                                      .outlineWidth = 0.05f,
                                                      .cornerRadius = 0.3f,
                                                      .shadow = {0, 0, 0, 0.4f}});
    // Grey where the victory ribbon is gold; rim width, corners and shadow match, so either ribbon
    // fits the same place in the layout.
    SpriteLibrary::Get(e).Register("end_ribbon_lose", {.fill = {0.35f, 0.36f, 0.4f, 1.0f},
                                                       .outline = {0.12f, 0.12f, 0.14f, 1.0f},
                                                       .outlineWidth = 0.05f,
                                                       .cornerRadius = 0.3f,
                                                       .shadow = {0, 0, 0, 0.4f}});
    // The toast's text takes the background's colour, so the picture carries the dark fill and
    // the colour stays white.
    SpriteLibrary::Get(e).Register("toast_bg", {.fill = {0.08f, 0.08f, 0.1f, 0.85f}, .cornerRadius = 0.45f});
    // A grey plate with the gun's name on it for each gun in the content, registered in list order
    // because the name carries the index. An empty list registers none.
    const auto& guns = data::Content::Get(e).guns;
    for (size_t i = 0; i < guns.size(); ++i)
        SpriteLibrary::Get(e).Register(GunSprite(i), {.fill = {0.3f, 0.3f, 0.34f, 1.0f}, .glyph = guns[i].gunName});
}

}  // namespace

// Needs the content loaded, as guns and tables are read from it. The order matters: sprites before
// the widgets that name them, sound before the bindings that hand it on, and the layout before
// anything that reads a widget.
void BuildBattleHud(engine::Engine& e) {
    RegisterSprites(e);
    // Given the same naming function, so its pictures go by the names the HUD's gun list holds.
    RegisterGunPictures(e, data::Content::Get(e).guns, GunSprite);
    // Tested first, so building the HUD again keeps the pool that is already there.
    if (!engine::Pools::Get(e).Exists("TouchFx")) engine::Pools::Get(e).Create("TouchFx");

    SceneObject& canvas = ui::MakeCanvas(e, "HudCanvas");
    // Added now but filled before the build closes, so its enabling sequence sees every widget.
    screens::UIInGameManager& hud = canvas.AddComponent<screens::UIInGameManager>();
    // These are names, not pictures; they must match the ones filed in RegisterSprites.
    hud.iButton = "iButton";
    hud.iButtonClick = "iButtonClick";
    hud.iHpRed = "iHpRed";
    hud.iHpGreen = "iHpGreen";
    // Holds the template's name only; RegisterHudTemplates has to have registered a builder under
    // it before the first touch mark is spawned.
    hud.touchFx = engine::Template{kTouchFxTemplate};
    // Pushed in the content's order, so entry i is the picture of gun i.
    for (size_t i = 0; i < data::Content::Get(e).guns.size(); ++i) hud.listGunSprite.push_back(GunSprite(i));
    // The canvas is drawn straight over the screen, so the tap conversion needs no camera.
    hud.uiCamera = nullptr;
    // On the canvas itself, so the manager is found while the notice is hidden.
    screens::ToastManager& toast = canvas.AddComponent<screens::ToastManager>();

    // Made before the bindings, because the end screen's setup below takes a reference to this
    // player.
    battle::InGameSound& sound = BuildSound(e, hud);
    engine::ui::LayoutBindings bindings;
    // Use passes in the two components already on the canvas, while Place names types the layout
    // may put on its objects, some with a setup step. Those steps capture local variables by
    // reference, so they have to run before this function returns.
    bindings.Use(hud)
        .Use(toast)
        .Place<screens::FixUIBanner>()
        .Place<screens::SupportButtonLook>(
            [&](screens::SupportButtonLook& look) { look.activeSprite = hud.iButtonClick; })
        .Place<screens::ResultHeading>()
        .Place<screens::CountUp>()
        .Place<screens::PlusCountUp>()
        .Place<screens::HurtFlash>()
        .Place<screens::CoinFlight>()
        .Place<screens::PopIn>()
        .Place<screens::GunPicture>()
        .Place<screens::UIEndGameManager>([&](screens::UIEndGameManager& end) {
            end.victory = "end_victory";
            end.lose = "end_lose";
            end.levelData = data::Content::Get(e).tables;
            end.soundManager = engine::Ref<battle::InGameSound>(sound);
        });
    // Fills the widget references that the lines below read, such as iGun and endGamePanel; moved
    // earlier, those lines would find them empty and quietly skip their work.
    screens::LoadLayout(e, canvas, "hud.json", bindings);
    // Shows the first gun from the start. With no such widget, or no guns in the content, the
    // layout's own picture stays.
    if (engine::Image* gun = hud.iGun.get(); gun && !hud.listGunSprite.empty()) gun->sprite = hud.listGunSprite.front();
    // Walks from the end panel to its manager to its home button and stops at the first one
    // absent, so a layout without an end panel still loads.
    if (SceneObject* panel = hud.endGamePanel.get())
        if (auto* end = panel->GetComponent<screens::UIEndGameManager>())
            if (SceneObject* home = end->bHome.get())
                home->AddComponent<engine::Animator>();  // its nudge after a defeat
}

void RegisterHudTemplates(engine::Engine& game) {
    // The return type is spelled out because a lambda would otherwise deduce a plain SceneObject
    // and try to return a copy instead of the object just built.
    engine::Templates::Get(game).Register(kTouchFxTemplate,
                                          [](engine::Engine& e) -> SceneObject& { return BuildTouchFx(e); });
}

}  // namespace scenes
