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
#include "screens/fix_ui_banner.h"
#include "screens/toast_manager.h"
#include "screens/ui_end_game_manager.h"
#include "screens/ui_in_game_manager.h"

namespace scenes {
namespace {

namespace ui = engine::ui;
using engine::SceneObject;

constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.65f};
constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
// Support buttons sit high enough for their captions to fit under them.
constexpr float kSupportY = 180.0f;
constexpr float kSupportSize = 180.0f;

std::string GunSprite(size_t index) { return "hud_gun_" + std::to_string(index); }

ui::RectLayout Top(glm::vec2 position, glm::vec2 size, glm::vec2 anchor = {0.5f, 1.0f}) {
    return {.anchorMin = anchor, .anchorMax = anchor, .pivot = {0.5f, 0.5f}, .position = position, .size = size};
}

ui::RectLayout Bottom(glm::vec2 position, glm::vec2 size, glm::vec2 anchor = {0.5f, 0.0f}) {
    return Top(position, size, anchor);
}

template <class T>
engine::Ref<T> RefOf(SceneObject& o) {
    return engine::Ref<T>(o.GetComponent<T>());
}

SceneObject& Label(engine::Engine& e, SceneObject& parent, std::string name, const ui::RectLayout& rect,
                   std::string text, float size, glm::vec4 color = {1.0f, 1.0f, 1.0f, 1.0f}) {
    return ui::MakeText(e, parent, std::move(name), rect, std::move(text), size, color);
}

template <class C>
SceneObject& BoundButton(engine::Engine& e, SceneObject& parent, std::string name, const ui::RectLayout& rect,
                         std::string sprite, std::string label, const char* handler, C& target, void (C::*method)()) {
    SceneObject& b = ui::MakeButton(e, parent, std::move(name), rect, std::move(sprite), std::move(label));
    b.GetComponent<engine::Button>()->Bind(handler, target, method);
    return b;
}

// --- The play area -----------------------------------------------------------------------------

// The top group moves down as one, below the banner when there is one.
SceneObject& BuildStatus(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud) {
    SceneObject& top = ui::MakePanel(e, canvas, "TopGroup",
                                     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 340}});
    top.AddComponent<FixUIBanner>();
    SceneObject& frame = ui::MakeImage(e, top, "HpFrame", Top({0.0f, -70.0f}, {560.0f, 60.0f}), "hud_frame");
    SceneObject& bar = ui::MakeImage(e, frame, "iHpValue", ui::Stretch(), hud.iHpGreen);
    bar.GetComponent<engine::RectTransform>()->Stretch({6.0f, 6.0f}, {-6.0f, -6.0f});
    bar.GetComponent<engine::Image>()->raycastTarget = false;
    hud.iHpValue = RefOf<engine::Image>(bar);
    hud.tHp = RefOf<engine::Text>(Label(e, frame, "tHp", ui::Stretch(), "", 40.0f));

    hud.tLevel = RefOf<engine::Text>(Label(e, top, "tLevel", Top({130.0f, -70.0f}, {220.0f, 70.0f}, {0.0f, 1.0f}),
                                            "", 50.0f));
    SceneObject& coin = ui::MakeImage(e, top, "iCoin", Top({52.0f, -148.0f}, {48.0f, 48.0f}, {0.0f, 1.0f}), "hud_coin");
    coin.GetComponent<engine::Image>()->raycastTarget = false;
    hud.tGold = RefOf<engine::Text>(Label(e, top, "tGold", Top({160.0f, -148.0f}, {170.0f, 60.0f}, {0.0f, 1.0f}),
                                           "", 44.0f, kGold));
    hud.tStage = RefOf<engine::Text>(Label(e, top, "tStage", Top({0.0f, -146.0f}, {400.0f, 64.0f}), "", 48.0f));

    SceneObject& progress = ui::MakeSlider(e, top, "waveProgress", Top({0.0f, -204.0f}, {560.0f, 28.0f}), "hud_frame",
                                           "hud_progress");
    hud.waveProgress = RefOf<engine::Slider>(progress);

    SceneObject& alert = ui::MakeImage(e, top, "iAlert", Top({0.0f, -290.0f}, {560.0f, 90.0f}), "hud_alert");
    alert.GetComponent<engine::Image>()->raycastTarget = false;
    Label(e, alert, "Text", ui::Stretch(), "Under attack!", 48.0f);
    alert.SetActive(false);
    hud.iAlert = engine::ObjectRef(alert);
    return top;
}

// A support button with its lock overlay and video button laid over it, so neither state lets a
// free press through.
SceneObject& BuildSupportButton(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud, const char* name,
                                float x, std::string label, const char* handler, void (UIInGameManager::*press)(),
                                const char* lockName, const char* videoName, const char* videoHandler,
                                void (UIInGameManager::*video)()) {
    SceneObject& button = BoundButton(e, canvas, name, Bottom({x, kSupportY}, {kSupportSize, kSupportSize}), hud.iButton,
                                      std::move(label), handler, hud, press);
    // The name is a caption under the circle, so the lock overlay never lies over it.
    if (SceneObject* caption = button.FindChild("Text")) {
        auto* rect = caption->GetComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
        rect->pivot = {0.5f, 1.0f};
        rect->sizeDelta = {kSupportSize + 40.0f, 52.0f};
        rect->SetAnchoredPosition({0.0f, -6.0f});
        caption->GetComponent<engine::Text>()->fontSize = 44.0f;
    }
    SceneObject& lock = ui::MakeImage(e, button, lockName, ui::Stretch(), "hud_lock", {0.1f, 0.1f, 0.1f, 0.8f});
    // A drawn padlock (shackle ring over a body) above the word.
    for (auto [part, at, size, sprite] : {std::tuple{"Shackle", glm::vec2(0, 38), glm::vec2(40, 46), "hud_shackle"},
                                          std::tuple{"Padlock", glm::vec2(0, 14), glm::vec2(62, 46), "hud_padlock"}})
        ui::MakeImage(e, lock, part, ui::Centered(at, size), sprite).GetComponent<engine::Image>()->raycastTarget = false;
    Label(e, lock, "Text", ui::Centered({0.0f, -40.0f}, {150.0f, 50.0f}), "LOCK", 40.0f);
    SceneObject& videoButton = BoundButton(e, button, videoName, ui::Stretch(), "hud_video", "AD", videoHandler, hud, video);
    videoButton.SetActive(false);
    return button;
}

void BuildControls(engine::Engine& e, SceneObject& canvas, SceneObject& top, UIInGameManager& hud) {
    SceneObject& canon = BuildSupportButton(e, canvas, hud, "bCanon", -130.0f, "Cannon", "UIInGameManager.PressButtonCanon",
                                            &UIInGameManager::PressButtonCanon, "lockCanon", "bVideoCanon",
                                            "UIInGameManager.PressButtonVideoCanon",
                                            &UIInGameManager::PressButtonVideoCanon);
    hud.iBCanon = RefOf<engine::Image>(canon);
    hud.lockCanon = engine::ObjectRef(canon.FindChild("lockCanon"));
    hud.bVideoCanon = engine::ObjectRef(canon.FindChild("bVideoCanon"));

    SceneObject& air = BuildSupportButton(e, canvas, hud, "bAirCraft", 130.0f, "Air", "UIInGameManager.PressButtonAirCraft",
                                          &UIInGameManager::PressButtonAirCraft, "lockAircraft", "bVideoAircraft",
                                          "UIInGameManager.PressButtonVideoAirCraft",
                                          &UIInGameManager::PressButtonVideoAirCraft);
    hud.iBAirCraft = RefOf<engine::Image>(air);
    hud.lockAircraft = engine::ObjectRef(air.FindChild("lockAircraft"));
    hud.bVideoAircraft = engine::ObjectRef(air.FindChild("bVideoAircraft"));

    SceneObject& gunButton = BoundButton(e, canvas, "bSwitchGun", Bottom({-150.0f, 130.0f}, {220.0f, 180.0f}, {1.0f, 0.0f}),
                                         "hud_button", "", "UIInGameManager.PressButtonSwitchGun", hud,
                                         &UIInGameManager::PressButtonSwitchGun);
    SceneObject& gun = ui::MakeImage(e, gunButton, "iGun", ui::Stretch(),
                                     hud.listGunSprite.empty() ? std::string() : hud.listGunSprite.front());
    gun.GetComponent<engine::RectTransform>()->Stretch({16.0f, 16.0f}, {-16.0f, -16.0f});
    gun.GetComponent<engine::Image>()->raycastTarget = false;
    hud.iGun = RefOf<engine::Image>(gun);

    BoundButton(e, top, "bPause", Top({-80.0f, -84.0f}, {110.0f, 110.0f}, {1.0f, 1.0f}), "hud_pause", "",
                "UIInGameManager.PressButtonPause", hud, &UIInGameManager::PressButtonPause);
}

// --- Panels ------------------------------------------------------------------------------------

SceneObject& DimPanel(engine::Engine& e, SceneObject& canvas, const char* name) {
    // The dim image catches the pointer, so the HUD's buttons stay out of reach under a panel.
    return ui::MakeImage(e, canvas, name, ui::Stretch(), "", kDim);
}

void BuildPausePanel(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud) {
    SceneObject& panel = DimPanel(e, canvas, "pausePanel");
    ui::MakeImage(e, panel, "Frame", ui::Centered({0.0f, 0.0f}, {760.0f, 900.0f}), "hud_popup");
    Label(e, panel, "Title", ui::Centered({0.0f, 320.0f}, {600.0f, 100.0f}), "PAUSE", 80.0f);
    BoundButton(e, panel, "bContinue", ui::Centered({0.0f, 120.0f}, {520.0f, 140.0f}), "hud_button", "Continue",
                "UIInGameManager.PressButtonContinue", hud, &UIInGameManager::PressButtonContinue);
    BoundButton(e, panel, "bReplay", ui::Centered({0.0f, -60.0f}, {520.0f, 140.0f}), "hud_button", "Replay",
                "UIInGameManager.PressButtonReplay", hud, &UIInGameManager::PressButtonReplay);
    BoundButton(e, panel, "bHome", ui::Centered({0.0f, -240.0f}, {520.0f, 140.0f}), "hud_button", "Home",
                "UIInGameManager.PressButtonHome", hud, &UIInGameManager::PressButtonHome);
    panel.SetActive(false);
    hud.pausePanel = engine::ObjectRef(panel);
}

// `buttonX` puts the panel's button where its support button is, so the player learns where to press.
SceneObject& BuildTutorial(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud, const char* name,
                           const char* line1, const char* line2, float buttonX, const char* handler,
                           void (UIInGameManager::*press)()) {
    SceneObject& panel = DimPanel(e, canvas, name);
    ui::MakeImage(e, panel, "Frame", ui::Centered({0.0f, 80.0f}, {860.0f, 520.0f}), "hud_popup");
    Label(e, panel, "Line1", ui::Centered({0.0f, 240.0f}, {800.0f, 90.0f}), line1, 64.0f, kGold);
    Label(e, panel, "Line2", ui::Centered({0.0f, 110.0f}, {800.0f, 160.0f}), line2, 44.0f);
    BoundButton(e, panel, "bTry", Bottom({buttonX, kSupportY}, {kSupportSize, kSupportSize}), hud.iButtonClick, "TAP", handler, hud,
                press);
    panel.SetActive(false);
    return panel;
}

void BuildTutorials(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud) {
    hud.pLv2Tutorial = engine::ObjectRef(BuildTutorial(e, canvas, hud, "pLv2Tutorial", "New: Cannons!",
                                                       "Two cannons fire on their own\nfor a few seconds.", -130.0f,
                                                       "UIInGameManager.PressButtonCanonTutorial",
                                                       &UIInGameManager::PressButtonCanonTutorial));
    hud.pLv3Tutorial = engine::ObjectRef(BuildTutorial(e, canvas, hud, "pLv3Tutorial", "New: Air strike!",
                                                       "A plane drops rockets\nalong the road.", 130.0f,
                                                       "UIInGameManager.PressButtonAirCraftTutorial",
                                                       &UIInGameManager::PressButtonAirCraftTutorial));
}

void BuildEndGamePanel(engine::Engine& e, SceneObject& canvas, UIInGameManager& hud, battle::InGameSound& sound) {
    SceneObject& panel = DimPanel(e, canvas, "endGamePanel");
    // Added first, so its references are all set before the panel is first shown.
    UIEndGameManager& end = panel.AddComponent<UIEndGameManager>();
    end.victory = "end_victory";
    end.lose = "end_lose";
    end.levelData = Content::Global().tables;
    end.soundManager = engine::Ref<battle::InGameSound>(sound);

    SceneObject& popUp = ui::MakeImage(e, panel, "iPopUp", ui::Centered({0.0f, 120.0f}, {900.0f, 1000.0f}), end.lose);
    end.iPopUp = RefOf<engine::Image>(popUp);
    end.tLevel = RefOf<engine::Text>(Label(e, popUp, "tLevel", ui::Centered({0.0f, 380.0f}, {700.0f, 100.0f}), "", 80.0f));
    Label(e, popUp, "GoldLabel", ui::Centered({-170.0f, 200.0f}, {300.0f, 70.0f}), "Bonus", 48.0f);
    end.tBonusGold = RefOf<engine::Text>(
        Label(e, popUp, "tBonusGold", ui::Centered({170.0f, 200.0f}, {300.0f, 70.0f}), "", 56.0f, kGold));
    Label(e, popUp, "ZombiesLabel", ui::Centered({-170.0f, 90.0f}, {300.0f, 70.0f}), "Zombies", 48.0f);
    end.tZombiesDead = RefOf<engine::Text>(
        Label(e, popUp, "tZombiesDead", ui::Centered({170.0f, 90.0f}, {300.0f, 70.0f}), "", 56.0f));

    SceneObject& video = BoundButton(e, popUp, "bVideo", ui::Centered({0.0f, -60.0f}, {520.0f, 130.0f}), "hud_video",
                                     "x2 Bonus", "UIEndGameManager.PressButtonVideo", end,
                                     &UIEndGameManager::PressButtonVideo);
    end.bVideo = engine::ObjectRef(video);
    SceneObject& videoBonus = ui::MakeImage(e, popUp, "pVideoBonus", ui::Centered({0.0f, -60.0f}, {520.0f, 130.0f}),
                                            "hud_frame");
    Label(e, videoBonus, "Plus", ui::Centered({-120.0f, 0.0f}, {200.0f, 100.0f}), "+", 64.0f, kGold);
    end.tVideoBonus = RefOf<engine::Text>(
        Label(e, videoBonus, "tVideoBonus", ui::Centered({60.0f, 0.0f}, {300.0f, 100.0f}), "", 64.0f, kGold));
    videoBonus.SetActive(false);
    end.pVideoBonus = engine::ObjectRef(videoBonus);

    SceneObject& replay = BoundButton(e, popUp, "bReplay", ui::Centered({220.0f, -300.0f}, {360.0f, 140.0f}),
                                      "hud_button", "Replay", "UIEndGameManager.PressButtonReplay", end,
                                      &UIEndGameManager::PressButtonReplay);
    end.bReplay = engine::ObjectRef(replay);
    SceneObject& next = BoundButton(e, popUp, "bNext", ui::Centered({220.0f, -300.0f}, {360.0f, 140.0f}), "hud_button",
                                    "Next", "UIEndGameManager.PressButtonNext", end, &UIEndGameManager::PressButtonNext);
    end.bNext = engine::ObjectRef(next);
    SceneObject& home = BoundButton(e, popUp, "bHome", ui::Centered({-220.0f, -300.0f}, {360.0f, 140.0f}), "hud_button",
                                    "Home", "UIEndGameManager.PressButtonHome", end, &UIEndGameManager::PressButtonHome);
    home.AddComponent<engine::Animator>();  // its nudge; switched off after a victory
    end.bHome = engine::ObjectRef(home);
    SceneObject& hand = ui::MakeImage(e, popUp, "iHandHome", ui::Centered({-220.0f, -440.0f}, {140.0f, 140.0f}),
                                      "hud_hand");
    hand.GetComponent<engine::Image>()->raycastTarget = false;
    hand.SetActive(false);
    end.iHandHome = engine::ObjectRef(hand);

    panel.SetActive(false);
    hud.endGamePanel = engine::ObjectRef(panel);
}

// --- Sound -------------------------------------------------------------------------------------

battle::InGameSound& BuildSound(engine::Engine& e, UIInGameManager& hud) {
    engine::ClipLibrary& clips = engine::ClipLibrary::Global();
    SceneObject& musicObject = e.CreateObject("Music");
    hud.music = engine::Ref<engine::AudioSource>(
        musicObject.AddComponent<engine::AudioSource>(clips.Get("music_battle"), 1.0f, true, true));

    SceneObject& soundObject = e.CreateObject("Sound");
    engine::AudioSource& source = soundObject.AddComponent<engine::AudioSource>();
    hud.sound = engine::Ref<engine::AudioSource>(source);
    battle::InGameSound& player = soundObject.AddComponent<battle::InGameSound>();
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
    hud.SetSoundManager(&player);
    return player;
}

SceneObject& BuildTouchFx(engine::Engine& e) {
    SceneObject& fx = e.CreateObject("TouchFx");
    fx.SetLayer(5);
    auto& rect = fx.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {90.0f, 90.0f};
    auto& image = fx.AddComponent<engine::Image>();
    image.sprite = "hud_touch";
    image.raycastTarget = false;
    return fx;
}

void RegisterSprites() {
    using engine::SpriteDesc;
    using engine::SpriteLibrary;
    using engine::SpriteShape;
    SpriteLibrary::Register("hud_frame", {.fill = {0.12f, 0.12f, 0.14f, 0.9f}, .cornerRadius = 0.3f});
    SpriteLibrary::Register("hud_progress", {.shape = SpriteShape::Rect, .fill = {0.95f, 0.7f, 0.15f, 1.0f}});
    SpriteLibrary::Register("iHpGreen", {.fill = {0.3f, 0.85f, 0.35f, 1.0f}, .cornerRadius = 0.3f});
    SpriteLibrary::Register("iHpRed", {.fill = {0.9f, 0.2f, 0.2f, 1.0f}, .cornerRadius = 0.3f});
    SpriteLibrary::Register("iButton", {.shape = SpriteShape::Circle, .fill = {0.2f, 0.45f, 0.85f, 1.0f},
                                        .outline = {1, 1, 1, 1}, .outlineWidth = 0.04f});
    SpriteLibrary::Register("iButtonClick", {.shape = SpriteShape::Circle, .fill = {0.95f, 0.6f, 0.1f, 1.0f},
                                             .outline = {1, 1, 1, 1}, .outlineWidth = 0.06f});
    SpriteLibrary::Register("hud_lock", {.shape = SpriteShape::Circle, .fill = {1, 1, 1, 1}});
    SpriteLibrary::Register("hud_padlock", {.fill = {0.85f, 0.66f, 0.2f, 1.0f}, .cornerRadius = 0.2f});
    SpriteLibrary::Register("hud_shackle", {.shape = SpriteShape::Circle, .fill = {0, 0, 0, 0},
                                            .outline = {0.85f, 0.66f, 0.2f, 1.0f}, .outlineWidth = 0.2f});
    SpriteLibrary::Register("hud_coin", {.shape = SpriteShape::Circle, .fill = {1.0f, 0.84f, 0.2f, 1.0f},
                                         .outline = {0.7f, 0.5f, 0.05f, 1.0f}, .outlineWidth = 0.12f});
    SpriteLibrary::Register("hud_video", {.fill = {0.55f, 0.2f, 0.75f, 0.95f}, .cornerRadius = 0.3f});
    // The rim keeps the buttons apart from the green victory panel they sit on.
    SpriteLibrary::Register("hud_button", {.fill = {0.2f, 0.55f, 0.3f, 1.0f}, .outline = {0.92f, 0.95f, 0.9f, 1.0f},
                                           .outlineWidth = 0.04f, .cornerRadius = 0.25f});
    SpriteLibrary::Register("hud_pause", {.shape = SpriteShape::Circle, .fill = {0.15f, 0.15f, 0.18f, 0.9f},
                                          .glyph = "II"});
    SpriteLibrary::Register("hud_alert", {.fill = {0.85f, 0.1f, 0.1f, 0.85f}, .cornerRadius = 0.4f});
    SpriteLibrary::Register("hud_popup", {.fill = {0.16f, 0.18f, 0.24f, 0.97f}, .cornerRadius = 0.08f});
    SpriteLibrary::Register("hud_hand", {.shape = SpriteShape::Circle, .fill = {1.0f, 0.85f, 0.2f, 1.0f}, .glyph = "^"});
    // A crisp ring where the finger touched: an open centre, a bright rim.
    SpriteLibrary::Register("hud_touch", {.shape = SpriteShape::Circle, .fill = {1.0f, 1.0f, 1.0f, 0.0f},
                                          .outline = {1, 0.92f, 0.45f, 1}, .outlineWidth = 0.1f});
    SpriteLibrary::Register("end_victory", {.fill = {0.18f, 0.4f, 0.22f, 0.97f}, .cornerRadius = 0.08f});
    SpriteLibrary::Register("end_lose", {.fill = {0.45f, 0.14f, 0.14f, 0.97f}, .cornerRadius = 0.08f});
    // The toast's text takes the background's colour, so the picture carries the dark fill and
    // the colour stays white.
    SpriteLibrary::Register("toast_bg", {.fill = {0.08f, 0.08f, 0.1f, 0.85f}, .cornerRadius = 0.45f});
    const auto& guns = Content::Global().guns;
    for (size_t i = 0; i < guns.size(); ++i)
        SpriteLibrary::Register(GunSprite(i), {.fill = {0.3f, 0.3f, 0.34f, 1.0f}, .glyph = guns[i].gunName});
}

}  // namespace

ToastManager& BuildToast(engine::Engine& e, SceneObject& canvas) {
    SceneObject& toast = ui::MakeImage(e, canvas, "Toast", Top({0.0f, ToastManager::kStartY}, {760.0f, 100.0f}),
                                       "toast_bg");
    auto& background = *toast.GetComponent<engine::Image>();
    // A faded notice must not swallow taps meant for what lies under it.
    background.raycastTarget = false;
    SceneObject& text = Label(e, toast, "Text", ui::Stretch(), "", 44.0f);
    toast.SetActive(false);

    ToastManager& manager = canvas.AddComponent<ToastManager>();
    manager.m_Background = engine::Ref<engine::Image>(background);
    manager.m_Text = RefOf<engine::Text>(text);
    return manager;
}

void BuildBattleHud(engine::Engine& e) {
    RegisterSprites();
    if (!engine::Pools::Get().Exists("TouchFx")) engine::Pools::Get().Create("TouchFx");

    SceneObject& canvas = ui::MakeCanvas(e, "HudCanvas");
    // Added now but filled before the build closes, so its enabling sequence sees every widget.
    UIInGameManager& hud = canvas.AddComponent<UIInGameManager>();
    hud.iButton = "iButton";
    hud.iButtonClick = "iButtonClick";
    hud.iHpRed = "iHpRed";
    hud.iHpGreen = "iHpGreen";
    hud.touchFx = engine::Template{kTouchFxTemplate};
    for (size_t i = 0; i < Content::Global().guns.size(); ++i) hud.listGunSprite.push_back(GunSprite(i));
    // The canvas is drawn straight over the screen, so the tap conversion needs no camera.
    hud.uiCamera = nullptr;

    battle::InGameSound& sound = BuildSound(e, hud);
    SceneObject& top = BuildStatus(e, canvas, hud);
    BuildControls(e, canvas, top, hud);
    SceneObject& touchLayer = ui::MakePanel(e, canvas, "touchPool");
    hud.touchPool = RefOf<engine::RectTransform>(touchLayer);
    BuildPausePanel(e, canvas, hud);
    BuildTutorials(e, canvas, hud);
    BuildEndGamePanel(e, canvas, hud, sound);
    BuildToast(e, canvas);
}

void RegisterHudTemplates() {
    engine::Templates::Register(kTouchFxTemplate, [](engine::Engine& e) -> SceneObject& { return BuildTouchFx(e); });
}

}  // namespace scenes
