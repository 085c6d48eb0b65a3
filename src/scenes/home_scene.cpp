#include "scenes/home_scene.h"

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
#include "screens/fix_ui_banner.h"
#include "screens/home_manager.h"
#include "screens/home_player_controler.h"
#include "screens/main_menu_sound.h"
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
constexpr const char* kHomeBackground = "iHomeBg";
constexpr const char* kShopBackground = "iShopBg";
constexpr const char* kGunPicturePrefix = "iGun_";
// Flat button looks, dark enough that white labels read on them.
constexpr const char* kButtonAction = "iButtonAction";  // buy, upgrade, use, claim
constexpr const char* kButtonPlay = "iButtonPlay";
constexpr const char* kButtonVideo = "iButtonVideo";    // offers that play a video
constexpr const char* kButtonPlain = "iButtonPlain";    // arrows, settings, close
constexpr const char* kCheckBox = "iCheckBox";
constexpr const char* kCoin = "iCoin";
constexpr const char* kLockShackle = "iLockShackle";
constexpr const char* kFloorPatch = "iFloorPatch";  // round patch under the showcase, tinted per use

// The showcase lives in a stage scaled down a thousand times, so the screen-shape offset (written
// in stage units) moves it by a fraction of a unit.
constexpr float kStageScale = 0.001f;

constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGoldColor{1.0f, 0.84f, 0.2f, 1.0f};
constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kBox{0.16f, 0.18f, 0.22f, 0.96f};

void RegisterSprites(const std::vector<GunData>& guns) {
    using engine::SpriteDesc;
    using engine::SpriteLibrary;
    using engine::SpriteShape;
    SpriteLibrary::Register(kTabNormal, {.fill = {0.25f, 0.28f, 0.33f, 1.0f}});
    SpriteLibrary::Register(kTabSelected, {.fill = {0.95f, 0.65f, 0.15f, 1.0f}});
    SpriteLibrary::Register(kHomeBackground, {.shape = SpriteShape::Rect, .fill = {0.2f, 0.32f, 0.45f, 1.0f}});
    SpriteLibrary::Register(kShopBackground, {.shape = SpriteShape::Rect, .fill = {0.14f, 0.15f, 0.18f, 1.0f}});
    SpriteLibrary::Register(kFloorPatch, {.shape = SpriteShape::Circle});
    auto button = [](const char* name, glm::vec4 fill, glm::vec4 rim) {
        SpriteLibrary::Register(name, {.fill = fill, .outline = rim, .outlineWidth = 0.05f, .cornerRadius = 0.25f});
    };
    button(kButtonAction, {0.18f, 0.42f, 0.8f, 1.0f}, {0.1f, 0.22f, 0.45f, 1.0f});
    button(kButtonPlay, {0.2f, 0.66f, 0.28f, 1.0f}, {0.1f, 0.36f, 0.14f, 1.0f});
    button(kButtonVideo, {0.55f, 0.24f, 0.78f, 1.0f}, {0.3f, 0.12f, 0.45f, 1.0f});
    button(kButtonPlain, {0.3f, 0.34f, 0.42f, 1.0f}, {0.16f, 0.18f, 0.23f, 1.0f});
    SpriteLibrary::Register(kCheckBox, {.fill = {0.08f, 0.09f, 0.11f, 1.0f}, .outline = {0.8f, 0.82f, 0.86f, 1.0f},
                                        .outlineWidth = 0.06f, .cornerRadius = 0.2f});
    SpriteLibrary::Register(kCoin, {.shape = SpriteShape::Circle, .fill = {1.0f, 0.84f, 0.2f, 1.0f},
                                    .outline = {0.7f, 0.5f, 0.05f, 1.0f}, .outlineWidth = 0.12f});
    // The notice tints its text with the background's colour, so the darkness lives in the sprite.
    SpriteLibrary::Register("iToastBg", {.fill = {0.08f, 0.08f, 0.1f, 0.9f}});
    // Glyphs the window's font has: the lock is drawn as a body with a shackle ring on top.
    SpriteLibrary::Register("iLock", {.fill = {0.85f, 0.66f, 0.2f, 1.0f}, .outline = {0.3f, 0.22f, 0.05f, 1.0f},
                                      .outlineWidth = 0.06f, .cornerRadius = 0.2f});
    SpriteLibrary::Register(kLockShackle, {.shape = SpriteShape::Circle, .fill = {0, 0, 0, 0},
                                           .outline = {0.85f, 0.66f, 0.2f, 1.0f}, .outlineWidth = 0.2f});
    SpriteLibrary::Register("iHand", {.shape = SpriteShape::Glyph, .glyph = "\xE2\x98\x9D",
                                      .glyphColor = {1.0f, 0.9f, 0.55f, 1.0f}});
    SpriteLibrary::Register("iCheck", {.shape = SpriteShape::Glyph, .glyph = "\xE2\x9C\x94", .glyphColor = kGoldColor});
    for (const GunData& gun : guns)
        SpriteLibrary::Register(kGunPicturePrefix + gun.gunName,
                                {.fill = {0.3f, 0.3f, 0.34f, 1.0f}, .glyph = gun.gunName});
}

RectLayout At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {.anchorMin = anchor, .anchorMax = anchor, .pivot = {0.5f, 0.5f}, .position = position, .size = size};
}

template <class T>
engine::Ref<T> RefOf(SceneObject& o) {
    return engine::Ref<T>(o.GetComponent<T>());
}

template <class C>
SceneObject& Button(engine::Engine& e, SceneObject& parent, const std::string& name, const RectLayout& rect,
                    const std::string& label, const std::string& handler, C& target, void (C::*method)(),
                    const std::string& sprite = kButtonAction) {
    SceneObject& b = ui::MakeButton(e, parent, name, rect, sprite, label);
    b.GetComponent<engine::Button>()->Bind(handler, target, method);
    return b;
}

engine::Ref<engine::Text> Label(engine::Engine& e, SceneObject& parent, const std::string& name,
                                const RectLayout& rect, const std::string& text, float size = 56.0f,
                                glm::vec4 color = kWhite) {
    return RefOf<engine::Text>(ui::MakeText(e, parent, name, rect, text, size, color));
}

// A hint picture must not catch the taps meant for what it points at.
SceneObject& Decoration(engine::Engine& e, SceneObject& parent, const std::string& name, const RectLayout& rect,
                        const std::string& sprite, glm::vec4 color = kWhite) {
    SceneObject& o = ui::MakeImage(e, parent, name, rect, sprite, color);
    o.GetComponent<engine::Image>()->raycastTarget = false;
    return o;
}

struct Sound {
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    MainMenuSound* player = nullptr;
};

Sound BuildSound(engine::Engine& e) {
    engine::ClipLibrary& clips = engine::ClipLibrary::Global();
    SceneObject& musicObject = e.CreateObject("Music");
    auto& music = musicObject.AddComponent<engine::AudioSource>(clips.Get("music_home"), 1.0f, true, true);

    SceneObject& soundObject = e.CreateObject("SoundManager");
    auto& effects = soundObject.AddComponent<engine::AudioSource>();
    auto& player = soundObject.AddComponent<MainMenuSound>();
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
    cameraObject.SetLocalEulerAngles({8.0f, 0.0f, 0.0f});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 40.0f;
    camera.background = {0.2f, 0.32f, 0.45f, 1.0f};

    engine::Pools& pools = engine::Pools::Get();
    pools.Create(HomePlayerControler::kGunPool);
    pools.Create(HomePlayerControler::kCharacterPool);

    SceneObject& stage = e.CreateObject("ShowcaseStage");
    stage.SetLocalScale(glm::vec3(kStageScale));

    SceneObject& player = e.CreateObject("Player", &stage);
    player.SetLocalScale(glm::vec3(1.0f / kStageScale));
    player.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});  // facing the camera
    SceneObject& model = e.CreateObject("Model", &player);
    auto& animator = model.AddComponent<engine::Animator>("showcase");
    animator.keepStateOnDisable = false;
    SceneObject& hips = BuildSkeleton(e, &model);
    SceneObject& gunParent = e.CreateObject("InitGun", &player);
    SceneObject& characterParent = e.CreateObject("InitCharacter", &player);

    auto& controler = player.AddComponent<HomePlayerControler>();
    controler.initGunTrans.Reset(&gunParent);
    controler.initCharacterTrans.Reset(&characterParent);
    controler.rootTrans.Reset(&hips);
    return player;
}

struct Tabs {
    SceneObject* bar = nullptr;
    SceneObject* home = nullptr;
    SceneObject* equip = nullptr;
    SceneObject* skin = nullptr;
};

Tabs BuildTabBar(engine::Engine& e, SceneObject& canvas, UIHomeManager& home) {
    SceneObject& bar = ui::MakePanel(e, canvas, "TabBar",
                                     {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, 220}});
    auto tab = [&](const char* name, float x, const char* label, const char* handler, void (UIHomeManager::*m)()) {
        SceneObject& b = ui::MakeButton(e, bar, name, At({x, 0.5f}, {0, 0}, {340, 180}), kTabNormal, label);
        b.GetComponent<engine::Button>()->Bind(handler, home, m);
        return &b;
    };
    Tabs t;
    t.bar = &bar;
    t.home = tab("bHome", 0.5f, "HOME", "UIHomeManager.PressButtonHome", &UIHomeManager::PressButtonHome);
    t.equip = tab("bEquip", 0.18f, "GUNS", "UIHomeManager.PressButtonEquip", &UIHomeManager::PressButtonEquip);
    t.skin = tab("bSkin", 0.82f, "SKINS", "UIHomeManager.PressButtonSkin", &UIHomeManager::PressButtonSkin);
    t.home->GetComponent<engine::Image>()->sprite = kTabSelected;
    home.bHome = RefOf<engine::Image>(*t.home);
    home.bEquip = RefOf<engine::Image>(*t.equip);
    home.bSkin = RefOf<engine::Image>(*t.skin);
    auto lock = [&](SceneObject& button, const char* name) {
        SceneObject& body = Decoration(e, button, name, At({1, 1}, {-34, -44}, {62, 46}), "iLock");
        Decoration(e, body, "Shackle", ui::Centered({0, 26}, {40, 46}), kLockShackle);
        return &body;
    };
    home.iLockEquip.Reset(lock(*t.equip, "iLockEquip"));
    home.iLockSkin.Reset(lock(*t.skin, "iLockSkin"));
    return t;
}

void BuildTopBar(engine::Engine& e, SceneObject& canvas, UIHomeManager& home) {
    SceneObject& top = ui::MakePanel(e, canvas, "TopBar",
                                     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 160}});
    top.AddComponent<FixUIBanner>();
    ui::MakeImage(e, top, "iGold", At({0, 0.5f}, {80, 0}, {80, 80}), kCoin);
    home.tGold = Label(e, top, "tGold", At({0, 0.5f}, {280, 0}, {300, 90}), "0", 64.0f, kGoldColor);
    home.tLevel = Label(e, top, "tLevel", At({0.5f, 0.5f}, {0, 0}, {300, 90}), "Lv 1", 64.0f);
    Button(e, top, "bVideoGold", At({1, 0.5f}, {-260, 0}, {200, 110}), "+1000", "UIHomeManager.PressButtonVideoGold",
           home, &UIHomeManager::PressButtonVideoGold, kButtonVideo);
    Button(e, top, "bSetting", At({1, 0.5f}, {-90, 0}, {110, 110}), "\xE2\x9A\x99", "UIHomeManager.PressButtonSetting",
           home, &UIHomeManager::PressButtonSetting, kButtonPlain);
}

SceneObject& BuildHomePanel(engine::Engine& e, SceneObject& canvas, UIHomeManager& home) {
    SceneObject& panel = ui::MakePanel(e, canvas, "homePanel");
    Button(e, panel, "bPlay", At({0.5f, 0}, {0, 380}, {560, 170}), "PLAY", "UIHomeManager.PressButtonPlay", home,
           &UIHomeManager::PressButtonPlay, kButtonPlay);
    return panel;
}

// Gun shop: picture, name and level, four statistics, price or upgrade cost, buy and upgrade.
SceneObject& BuildEquipPanel(engine::Engine& e, SceneObject& canvas, MainMenuSound& sound,
                             const std::vector<GunData>& guns) {
    SceneObject& panel = ui::MakePanel(e, canvas, "equipPanel");
    auto& shop = panel.AddComponent<UIEquipManager>();
    for (const GunData& gun : guns) shop.listGun.push_back(kGunPicturePrefix + gun.gunName);
    shop.soundManager.Reset(&sound);
    shop.gunDisplay = RefOf<engine::Image>(ui::MakeImage(e, panel, "gunDisplay", At({0.5f, 0.72f}, {0, 0}, {700, 380}), ""));
    shop.tGunName = Label(e, panel, "tGunName", At({0.5f, 0.86f}, {0, 0}, {900, 90}), "", 64.0f);
    Button(e, panel, "bBack", At({0.08f, 0.72f}, {0, 0}, {120, 160}), "<", "UIEquipManager.PressButtonBack", shop,
           &UIEquipManager::PressButtonBack, kButtonPlain);
    Button(e, panel, "bNext", At({0.92f, 0.72f}, {0, 0}, {120, 160}), ">", "UIEquipManager.PressButtonNext", shop,
           &UIEquipManager::PressButtonNext, kButtonPlain);

    struct Stat {
        const char* label;
        const char* name;
        engine::Ref<engine::Text> UIEquipManager::*field;
    };
    const Stat stats[] = {{"POWER", "tPower", &UIEquipManager::tPower},
                          {"RATE", "tRate", &UIEquipManager::tRate},
                          {"COUNT", "tCount", &UIEquipManager::tCount},
                          {"RANGE", "tRange", &UIEquipManager::tRange}};
    float y = 0.52f;
    for (const Stat& s : stats) {
        Label(e, panel, std::string(s.name) + "Label", At({0.3f, y}, {0, 0}, {360, 70}), s.label, 48.0f);
        shop.*s.field = Label(e, panel, s.name, At({0.68f, y}, {0, 0}, {360, 70}), "", 48.0f);
        y -= 0.05f;
    }
    shop.tGunPrice = Label(e, panel, "tGunPrice", At({0.5f, 0.3f}, {0, 0}, {500, 80}), "", 60.0f, kGoldColor);
    shop.tGoldUpgrade = Label(e, panel, "tGoldUpgrade", At({0.5f, 0.3f}, {0, 0}, {500, 80}), "", 60.0f, kGoldColor);
    shop.bBuy.Reset(&Button(e, panel, "bBuy", At({0.5f, 0.22f}, {0, 0}, {460, 150}), "BUY", "UIEquipManager.PressButtonBuy",
                            shop, &UIEquipManager::PressButtonBuy));
    SceneObject& upgrade = Button(e, panel, "bUpgrade", At({0.5f, 0.22f}, {0, 0}, {460, 150}), "UPGRADE",
                                  "UIEquipManager.PressButtonUpgrade", shop, &UIEquipManager::PressButtonUpgrade);
    shop.bUpgrade.Reset(&upgrade);
    shop.iHand.Reset(&Decoration(e, upgrade, "iHand", At({0.8f, 0}, {0, -40}, {120, 120}), "iHand"));

    SceneObject& fx = e.CreateObject("fxUpgrade");
    fx.SetPosition({0.0f, 1.0f, 0.0f});
    fx.SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    engine::ParticleSettings burst{.duration = 0.3f, .playOnAwake = false, .emissionRate = 0.0f, .burstCount = 40,
                                   .lifetime = 0.6f, .startSpeed = 2.5f, .coneAngle = 60.0f, .gravity = 2.0f};
    shop.fxUpgrade.Reset(&fx.AddComponent<engine::ParticleEffect>(burst));
    panel.SetActive(false);
    return panel;
}

SceneObject& BuildSkinPanel(engine::Engine& e, SceneObject& canvas, SceneObject& player, const Content& content) {
    SceneObject& panel = ui::MakePanel(e, canvas, "skinPanel");
    auto& shop = panel.AddComponent<UISkin>();
    shop.character.Reset(&player);
    shop.data = content.tables;
    Button(e, panel, "bBack", At({0.08f, 0.5f}, {0, 0}, {120, 160}), "<", "UISkin.PressButtonBack", shop,
           &UISkin::PressButtonBack, kButtonPlain);
    Button(e, panel, "bNext", At({0.92f, 0.5f}, {0, 0}, {120, 160}), ">", "UISkin.PressButtonNext", shop,
           &UISkin::PressButtonNext, kButtonPlain);
    SceneObject& buy = Button(e, panel, "bBuy", At({0.5f, 0}, {0, 400}, {460, 150}), "", "UISkin.PressButtonBuy", shop,
                              &UISkin::PressButtonBuy);
    shop.bBuy.Reset(&buy);
    shop.tPrice = Label(e, buy, "tPrice", ui::Stretch(), "", 60.0f, kGoldColor);
    shop.bUse.Reset(&Button(e, panel, "bUse", At({0.5f, 0}, {0, 400}, {460, 150}), "USE", "UISkin.PressButtonUse", shop,
                            &UISkin::PressButtonUse));
    panel.SetActive(false);
    return panel;
}

SceneObject& Popup(engine::Engine& e, SceneObject& canvas, const std::string& name, glm::vec2 boxSize) {
    SceneObject& panel = ui::MakeImage(e, canvas, name, ui::Stretch(), "", kDim);  // swallows taps behind it
    ui::MakeImage(e, panel, "Box", ui::Centered({0, 0}, boxSize), "", kBox);
    return panel;
}

SceneObject& BuildSettingPanel(engine::Engine& e, SceneObject& canvas, SceneObject& player, const Sound& sound) {
    SceneObject& panel = Popup(e, canvas, "settingPanel", {800, 700});
    auto& settings = panel.AddComponent<UISettingManager>();
    settings.settingPanel.Reset(&panel);
    settings.player.Reset(&player);
    settings.music.Reset(sound.music);
    settings.sound.Reset(sound.effects);
    Label(e, panel, "Title", ui::Centered({0, 250}, {700, 100}), "SETTINGS", 72.0f);
    auto toggle = [&](const char* name, float y, const char* label, const char* handler, void (UISettingManager::*m)()) {
        Label(e, panel, std::string(name) + "Label", ui::Centered({-120, y}, {400, 90}), label, 56.0f);
        SceneObject& b = Button(e, panel, std::string(name) + "Button", ui::Centered({200, y}, {120, 120}), "", handler,
                                settings, m, kCheckBox);
        return &Decoration(e, b, name, ui::Stretch(), "iCheck");
    };
    settings.musicCheckBox.Reset(toggle("musicCheckBox", 90, "MUSIC", "UISettingManager.PressButtonMusic",
                                        &UISettingManager::PressButtonMusic));
    settings.soundCheckBox.Reset(toggle("soundCheckBox", -60, "SOUND", "UISettingManager.PressButtonSound",
                                        &UISettingManager::PressButtonSound));
    Button(e, panel, "bClose", ui::Centered({0, -250}, {360, 120}), "CLOSE", "UISettingManager.PressButtonCloseSetting",
           settings, &UISettingManager::PressButtonCloseSetting, kButtonPlain);
    panel.SetActive(false);
    return panel;
}

SceneObject& BuildAdsPanel(engine::Engine& e, SceneObject& canvas, UIHomeManager& home) {
    SceneObject& panel = Popup(e, canvas, "adsPanel", {800, 600});
    Label(e, panel, "Offer", ui::Centered({0, 160}, {740, 200}), "Watch a video\nfor 1000 gold", 64.0f, kGoldColor);
    Button(e, panel, "bVideo", ui::Centered({0, -60}, {460, 140}), "WATCH", "UIHomeManager.PressButtonVideo", home,
           &UIHomeManager::PressButtonVideo, kButtonVideo);
    Button(e, panel, "bClose", ui::Centered({0, -220}, {360, 110}), "CLOSE", "UIHomeManager.PressButtonCloseVideoGold",
           home, &UIHomeManager::PressButtonCloseVideoGold, kButtonPlain);
    panel.SetActive(false);
    return panel;
}

SceneObject& BuildDailyLoginPanel(engine::Engine& e, SceneObject& canvas, SceneObject& player, const Content& content) {
    SceneObject& panel = Popup(e, canvas, "dailyLoginPanel", {900, 900});
    auto& daily = panel.AddComponent<UIDailyLogin>();
    daily.goldReward = content.dailyGold;
    daily.pDailyLogin.Reset(&panel);
    daily.player.Reset(&player);
    Label(e, panel, "Title", ui::Centered({0, 340}, {800, 100}), "DAILY REWARD", 72.0f);
    // The week as a calendar; only the amount text and the claim button follow the day.
    for (int d = 0; d < UIDailyLogin::kDays; ++d) {
        const glm::vec2 at{-300.0f + 150.0f * static_cast<float>(d % 5), 180.0f - 150.0f * static_cast<float>(d / 5)};
        Label(e, panel, "Day" + std::to_string(d + 1), ui::Centered(at, {140, 120}),
              "Day " + std::to_string(d + 1) + "\n" + std::to_string(content.dailyGold.ForDay(d)), 36.0f);
    }
    daily.tGold = Label(e, panel, "tGold", ui::Centered({0, -120}, {600, 100}), "0", 80.0f, kGoldColor);
    daily.bClaim.Reset(&Button(e, panel, "bClaim", ui::Centered({0, -260}, {420, 130}), "CLAIM",
                               "UIDailyLogin.PressButtonClaim", daily, &UIDailyLogin::PressButtonClaim));
    Button(e, panel, "bClose", ui::Centered({360, 360}, {110, 110}), "X", "UIDailyLogin.PressButtonCloseDailyLogin",
           daily, &UIDailyLogin::PressButtonCloseDailyLogin, kButtonPlain);
    panel.SetActive(false);
    return panel;
}

// The overlay: the hand over Play (level 1), or the backdrop with a pointer on the gun shop tab
// that opens it (level 2 before the first upgrade).
void BuildTutorial(engine::Engine& e, SceneObject& canvas, UIHomeManager& home, const Tabs& tabs) {
    SceneObject& panel = ui::MakePanel(e, canvas, "playTutorialPanel");
    SceneObject& backdrop = ui::MakeImage(e, panel, "iBgTutorial", ui::Stretch(), "", kDim);
    backdrop.SetActive(false);
    home.iBgTutorial.Reset(&backdrop);
    home.iHandPlay.Reset(&Decoration(e, panel, "iHandPlay", At({0.5f, 0}, {200, 300}, {140, 140}), "iHand"));
    const engine::RectTransform* equipRect = tabs.equip->GetComponent<engine::RectTransform>();
    SceneObject& pointer = ui::MakeButton(e, panel, "bEquipTutorial",
                                          At({0.18f, 0}, {0, 110}, equipRect ? equipRect->sizeDelta : glm::vec2(340, 180)),
                                          kTabSelected, "GUNS");
    pointer.GetComponent<engine::Button>()->Bind("UIHomeManager.PressButtonEquip", home, &UIHomeManager::PressButtonEquip);
    Decoration(e, pointer, "iHand", At({0.5f, 1}, {0, 60}, {120, 120}), "iHand");
    home.bEquipTutorial.Reset(&pointer);
    home.playTutorialPanel.Reset(&panel);
    panel.SetActive(false);
}

void BuildToast(engine::Engine& e, SceneObject& canvas) {
    SceneObject& background =
        ui::MakeImage(e, canvas, "Toast", At({0.5f, 1}, {0, ToastManager::kStartY}, {760, 100}), "iToastBg");
    background.GetComponent<engine::Image>()->raycastTarget = false;
    engine::Ref<engine::Text> text = Label(e, background, "Text", ui::Stretch(), "", 48.0f);
    SceneObject& holder = e.CreateObject("ToastManager");
    auto& toast = holder.AddComponent<ToastManager>();
    toast.m_Background = RefOf<engine::Image>(background);
    toast.m_Text = text;
    background.SetActive(false);
}

}  // namespace

void BuildHomeScene(engine::Engine& e) {
    if (!Content::Global().loaded) {
        std::string error;
        if (!LoadContent(DefaultContentFolder(), error)) engine::Log::Error(error);
    }
    const Content& content = Content::Global();
    RegisterSprites(content.guns);

    const Sound sound = BuildSound(e);
    SceneObject& player = BuildShowcase(e);

    SceneObject& canvas = ui::MakeCanvas(e);
    auto& home = canvas.AddComponent<UIHomeManager>();
    home.iButon = kTabNormal;
    home.iButtonClick = kTabSelected;
    home.iHomeBg = kHomeBackground;
    home.iNormalBg = kShopBackground;
    home.levelData = content.tables;
    home.music.Reset(sound.music);
    home.sound.Reset(sound.effects);
    home.soundManager.Reset(sound.player);
    home.player.Reset(&player);

    SceneObject& background = ui::MakeImage(e, canvas, "iBg", ui::Stretch(), kHomeBackground);
    background.GetComponent<engine::Image>()->raycastTarget = false;
    home.iBg = RefOf<engine::Image>(background);
    // Under the character; anchored low so a narrow screen can drop them to the anchor line.
    home.iPlayerShadow =
        RefOf<engine::RectTransform>(Decoration(e, canvas, "iPlayerShadow", At({0.5f, 0.3f}, {0, 40}, {520, 110}), kFloorPatch,
                                                {0.0f, 0.0f, 0.0f, 0.35f}));
    home.iPlayerLight =
        RefOf<engine::RectTransform>(Decoration(e, canvas, "iPlayerLight", At({0.5f, 0.3f}, {0, 60}, {700, 200}), kFloorPatch,
                                                {1.0f, 0.95f, 0.7f, 0.15f}));

    home.homePanel.Reset(&BuildHomePanel(e, canvas, home));
    home.equipPanel.Reset(&BuildEquipPanel(e, canvas, *sound.player, content.guns));
    home.skinPanel.Reset(&BuildSkinPanel(e, canvas, player, content));
    BuildTopBar(e, canvas, home);
    const Tabs tabs = BuildTabBar(e, canvas, home);
    BuildTutorial(e, canvas, home, tabs);
    home.adsPanel.Reset(&BuildAdsPanel(e, canvas, home));
    home.settingPanel.Reset(&BuildSettingPanel(e, canvas, player, sound));
    if (auto* settings = home.settingPanel->GetComponent<UISettingManager>()) settings->iHandPlay = home.iHandPlay;
    home.dailyLoginPanel.Reset(&BuildDailyLoginPanel(e, canvas, player, content));
    BuildToast(e, canvas);

    SceneObject& manager = e.CreateObject("HomeManager");
    manager.AddComponent<HomeManager>().player.Reset(&player);
}

}  // namespace scenes
