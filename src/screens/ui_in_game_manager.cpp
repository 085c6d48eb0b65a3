/*
 * Runs the battle HUD: OnEnable loads the profile into userData, and the widgets, the weapon
 * locks, the replay scene and the ad calls then work from that copy. The battle pushes hit points,
 * stage, wave progress and alerts in through the display methods, while button handlers go the
 * other way, to the battle flow, the gunner, the ads and the engine. Waits of a few seconds or
 * less are routines started here, which swap sprites, offer videos, stop the clock or return a tap
 * effect to its pool. Pausing shares one state, the engine's time scale plus pausePanel, so code
 * that stops the clock needs a matching path that sets it back to 1.
 */
#include "screens/ui_in_game_manager.h"

#include "ads/iron_source_manager.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "data/data_controller.h"
#include "platform/core/engine.h"
#include "platform/core/field_report.h"
#include "platform/core/log.h"
#include "platform/pool/pools.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_utility.h"
#include "screens/toast_manager.h"

namespace screens {

namespace {

// An empty reference is skipped, here and in the two setters below, so a layout may leave a widget
// out without the callers having to check.
void SetActive(const engine::ObjectRef& ref, bool active) {
    if (engine::SceneObject* o = ref.get()) o->SetActive(active);
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::string& sprite) {
    if (engine::Image* i = image.get()) i->sprite = sprite;
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->text = std::move(value);
}

void LogAnswer(const char* what, bool answer) {
    engine::Log::Info(std::string(what) + (answer ? " True" : " False"));
}

// The scene's battle flow; never made up on the spot, since a new one would start a level.
battle::InGameManager* Flow(engine::Engine& e) {
    // The recorded flow is asked first; the scene search is the fallback and may also come back
    // empty, which the callers must handle.
    if (auto* flow = battle::InGameManager::Recorded(e)) return flow;
    return e.FindObjectOfType<battle::InGameManager>();
}

// False means either that the scene has no battle flow or that the flow itself answered false; the
// caller cannot tell the two apart.
bool StartCanon(engine::Engine& e) {
    battle::InGameManager* flow = Flow(e);
    return flow && flow->StartActiveCanon();
}

bool StartAirCraft(engine::Engine& e) {
    battle::InGameManager* flow = Flow(e);
    return flow && flow->StartActiveAirCraft();
}

// The gunner's next owned gun, or -1 (as for no other gun) when the scene has no gunner.
int SwitchGun(engine::Engine& e) {
    battle::PlayerController* player = battle::PlayerController::Existing(e);
    return player ? player->SwitchGun() : -1;
}

}  // namespace

// Level 1 gives 1 % 4 + 1 = 2, so "Level_2"; level 3 gives "Level_4" and level 4 wraps to
// "Level_1". The result stays within the four scenes for levels from 0 up.
std::string LevelSceneName(int level) {
    // Truncating remainder, as everywhere else that picks a level scene.
    return "Level_" + std::to_string(level % 4 + 1);
}

// --- Display -----------------------------------------------------------------------------------

void UIInGameManager::ChangeHpValue(float percent) {
    // The value is a fill fraction and not a number out of 100: RefreshUI passes 1.0 for a full
    // bar.
    if (engine::Image* bar = iHpValue.get()) bar->SetFillAmount(percent);
}

// The maximum is the profile's as the level began (kept from OnEnable): the gunner's own maximum
// holds till the end of the battle, and a profile read on every bite is a full parse.
void UIInGameManager::ChangeTextHp(int hp) {
    SetText(tHp, std::to_string(hp) + "/" + std::to_string(userData.hp));
}

void UIInGameManager::ChangeTextGold(int gold) {
    SetText(tGold, std::to_string(gold));
}

void UIInGameManager::ChangeTextLevel(int level) {
    SetText(tLevel, "Lv " + std::to_string(level));
}

void UIInGameManager::ChangeWaveProgress(float percent) {
    if (engine::Slider* s = waveProgress.get()) s->SetValue(percent);
}

// Waves count from 0 and the player sees them from 1, so wave 0 reads "Stage 1".
void UIInGameManager::ChangeTextStage(int wave) {
    // Widened so a wave index at the int limit cannot overflow the +1.
    SetText(tStage, "Stage " + std::to_string(static_cast<long long>(wave) + 1));
}

// The match is exact and case-sensitive. Any other word leaves the bar's present sprite in place.
void UIInGameManager::ChangeSpriteHp(const std::string& color) {
    if (color == "red")
        SetSprite(iHpValue, iHpRed);
    else if (color == "green")
        SetSprite(iHpValue, iHpGreen);
}

void UIInGameManager::ShowEndGamePanel() {
    SetActive(endGamePanel, true);
}
void UIInGameManager::ShowLv2Tutorial() {
    SetActive(pLv2Tutorial, true);
}
void UIInGameManager::ShowLv3Tutorial() {
    SetActive(pLv3Tutorial, true);
}
void UIInGameManager::SetAttacked(bool isAttack) {
    SetActive(iAlert, isAttack);
}

// Reads back what SetAttacked wrote, with no separate flag to keep in step. activeSelf ignores the
// parents, so hiding a parent panel does not clear the attacked state. Without an alert object the
// answer is false.
bool UIInGameManager::GetAttacked() const {
    const engine::SceneObject* alert = iAlert.get();
    return alert && alert->activeSelf();
}

// The tap arrives in screen coordinates and is turned into the layer's local ones, since the
// effect is placed as a child of that layer; pos.z is not used.
void UIInGameManager::spawnTouchFx(const glm::vec3& pos) {
    engine::RectTransform* layer = touchPool.get();
    if (!layer) return;
    if (auto local = engine::ScreenPointToLocalPointInRectangle(*layer, {pos.x, pos.y}, uiCamera.get()))
        anchoredPos = *local;
    // The safe-area inset is divided by the canvas scale to bring it into canvas units before it
    // is added. An inset of 68 at scale 2 adds 34, so the band ends at 280 + 34 = 314.
    const engine::Canvas* canvas = layer->canvas();
    const float bandTop =
        kTouchFxBandTop + (canvas ? engine::SafeEdges::Of(engine()).bottom / canvas->scaleFactor() : 0.0f);
    // Local y counts from the layer's pivot, so the pivot offset is added before comparing with
    // the band. A tap exactly on the limit gets no effect, and the negated test also turns away a
    // NaN position.
    if (!(anchoredPos.y + layer->pivotPoint().y > bandTop)) return;
    engine::SceneObject* fx = engine::Pools::Get(engine()).Spawn(kTouchFxPool, touchFx, glm::vec3(0.0f),
                                                                 glm::quat(1, 0, 0, 0), &layer->object());
    if (!fx) return;
    // The effect is spawned at the layer's origin and moved here, before the routine that will
    // hand it back starts. That routine gets an ObjectRef and not the raw pointer, because the
    // object may be gone when the wait ends.
    fx->SetLocalPosition({anchoredPos.x, anchoredPos.y, 0.0f});
    StartRoutine(WaitToDepawn(engine::ObjectRef(fx)));
}

// --- Start-up ----------------------------------------------------------------------------------

void UIInGameManager::OnEnable() {
    // The profile must be loaded first: lockItem reads its level, and RefreshUI its level and hit
    // points.
    userData = data::DataController::LoadUserData();
    SoundPlay();
    lockItem();
    RefreshUI();
}

// A switch that is off sets the volume to 0 and does not stop the source. The volumes for "on"
// come from the run's data, the switches from the saved settings.
void UIInGameManager::SoundPlay() {
    if (engine::AudioSource* m = music.get())
        m->SetVolume(data::DataController::LoadMusicIsOn() ? data::DataController::Run(engine()).musicVolume : 0.0f);
    if (engine::AudioSource* s = sound.get())
        s->SetVolume(data::DataController::LoadSoundIsOn() ? data::DataController::Run(engine()).soundVolume : 0.0f);
}

// The cannon opens at level 3 and the aircraft at level 4. Level 2 locks both, level 3 locks just
// the aircraft, level 4 locks neither. The cannon's video button starts hidden at every level, as
// CanonIsActive brings it out after a use.
void UIInGameManager::lockItem() {
    SetActive(bVideoCanon, false);
    SetActive(lockCanon, userData.level < 3);
    if (userData.level <= 3) {
        SetActive(lockAircraft, true);
        SetActive(bVideoAircraft, false);
    } else {
        SetActive(lockAircraft, false);
    }
}

// Sets the values of a fresh fight: a profile with 100 hit points shows "100/100" and a full bar.
// Gold starts from 0 and not from the profile's total. The stage text is not touched here; it
// waits for ChangeTextStage.
void UIInGameManager::RefreshUI() {
    ChangeTextHp(userData.hp);
    ChangeHpValue(1.0f);
    ChangeTextGold(0);
    ChangeTextLevel(userData.level);
    ChangeWaveProgress(0.0f);
}

// --- Support weapons ---------------------------------------------------------------------------

void UIInGameManager::PressButtonCanon() {
    // The flow's answer is just logged; the button's five-second cycle in CanonIsActive starts
    // whichever way it went.
    bool started = StartCanon(engine());
    StartRoutine(CanonIsActive());
    LogAnswer("StartActiveCanon", started);
    SoundButton();
}

// Does the work of the ordinary press, then ends the tutorial: the clock runs again, and both the
// lock and the tutorial panel go away. The lock has to be lifted here because lockItem still locks
// the cannon at level 2.
void UIInGameManager::PressButtonCanonTutorial() {
    bool started = StartCanon(engine());
    StartRoutine(CanonIsActive());
    LogAnswer("StartActiveCanon", started);
    engine().SetTimeScale(1.0f);
    SoundButton();
    SetActive(lockCanon, false);
    SetActive(pLv2Tutorial, false);
}

void UIInGameManager::PressButtonAirCraft() {
    bool started = StartAirCraft(engine());
    StartRoutine(AirCraftIsActive());
    LogAnswer("StartActiveAirCraft", started);
    SoundButton();
}

// Apart from ending the tutorial, this differs from the ordinary press in its routine:
// AirCraftTutorialIsActive finishes by offering a video, where AirCraftIsActive finishes by
// locking the button.
void UIInGameManager::PressButtonAirCraftTutorial() {
    bool started = StartAirCraft(engine());
    StartRoutine(AirCraftTutorialIsActive());
    LogAnswer("StartActiveAirCraft", started);
    engine().SetTimeScale(1.0f);
    SoundButton();
    SetActive(lockAircraft, false);
    SetActive(pLv3Tutorial, false);
}

// The weapon is not started here. The reward callback leads to OnVideoCanonWatched, so it fires
// once the ad reports its reward; with no video ready the player gets a toast and nothing else
// changes.
void UIInGameManager::PressButtonVideoCanon() {
    ads::IronSourceManager& ads = ads::IronSourceManager::Instance(engine());
    if (ads.IsRewardedVideoAvailable()) {
        engine::Ref<UIInGameManager> self(*this);
        ads.ShowRewardedAds(
            [self] {
                // The video may close after the scene is gone.
                if (UIInGameManager* hud = self.get()) hud->OnVideoCanonWatched();
            },
            nullptr, "click_button_canon", userData.level, true);
    } else {
        ToastManager::Instance(engine()).ShowToast("Ads is not available!");
    }
    SoundButton();
}

void UIInGameManager::PressButtonVideoAirCraft() {
    ads::IronSourceManager& ads = ads::IronSourceManager::Instance(engine());
    if (ads.IsRewardedVideoAvailable()) {
        engine::Ref<UIInGameManager> self(*this);
        // Captures a Ref for the same reason as the cannon's video: the callback may come after
        // this HUD is gone, and then does nothing.
        ads.ShowRewardedAds(
            [self] {
                if (UIInGameManager* hud = self.get()) hud->OnVideoAirCraftWatched();
            },
            nullptr, "click_button_aircraft", userData.level, true);
    } else {
        ToastManager::Instance(engine()).ShowToast("Ads is not available!");
    }
    SoundButton();
}

// Hides the offer first, then goes through the normal press. CanonIsActive shows the offer again
// five seconds later, so the cannon can be earned by video repeatedly.
void UIInGameManager::OnVideoCanonWatched() {
    SetActive(bVideoCanon, false);
    PressButtonCanon();
}

// The normal press ends in AirCraftIsActive, which puts the lock back, so unlike the cannon this
// video is not offered again afterwards.
void UIInGameManager::OnVideoAirCraftWatched() {
    SetActive(bVideoAircraft, false);
    PressButtonAirCraft();
}

// Shows the pressed picture for five seconds, then restores the normal one and offers the next use
// for a video.
engine::Routine UIInGameManager::CanonIsActive() {
    SetSprite(iBCanon, iButtonClick);
    co_await engine::Seconds(5.0f);
    SetSprite(iBCanon, iButton);
    SetActive(bVideoCanon, true);
}

engine::Routine UIInGameManager::AirCraftTutorialIsActive() {
    SetSprite(iBAirCraft, iButtonClick);
    SetActive(bVideoAircraft, false);
    co_await engine::Seconds(5.0f);
    SetSprite(iBAirCraft, iButton);
    SetActive(bVideoAircraft, true);
}

// The lock returns after five seconds, which ends the aircraft's use, and the video offer stays
// hidden.
engine::Routine UIInGameManager::AirCraftIsActive() {
    SetSprite(iBAirCraft, iButtonClick);
    SetActive(bVideoAircraft, false);
    co_await engine::Seconds(5.0f);
    SetSprite(iBAirCraft, iButton);
    SetActive(lockAircraft, true);
}

// --- Gun switch, pause -------------------------------------------------------------------------

void UIInGameManager::PressButtonSwitchGun() {
    // Negative answers are dealt with first, so the casts to size_t below see real indexes. With
    // three sprites, index 2 shows the last one, while index 3 logs a warning and keeps the old
    // picture.
    int index = SwitchGun(engine());
    if (index < 0) {
        ToastManager::Instance(engine()).ShowToast("No  other guns!");
    } else if (static_cast<size_t>(index) < listGunSprite.size()) {
        SetSprite(iGun, listGunSprite[static_cast<size_t>(index)]);
    } else {
        engine::Log::Warning("UIInGameManager: no gun sprite for index " + std::to_string(index));
    }
    SoundButton();
}

// Neither ad callback is set, so the pause does not depend on how the ad ends; WaitShowPanel stops
// the fight by itself.
void UIInGameManager::PressButtonPause() {
    SoundButton();
    ads::IronSourceManager::Instance(engine()).ShowInterstitialAd(nullptr, nullptr, "click_pause", userData.level);
    StartRoutine(WaitShowPanel(pausePanel));
}

void UIInGameManager::PressButtonContinue() {
    engine().SetTimeScale(1.0f);
    SetActive(pausePanel, false);
    SoundButton();
}

void UIInGameManager::PressButtonHome() {
    SoundButton();
    // The time scale belongs to the engine and not to this screen, so a pause is undone before the
    // scene changes.
    engine().SetTimeScale(1.0f);
    engine().LoadScene("MainHome");
}

void UIInGameManager::PressButtonReplay() {
    SoundButton();
    engine().SetTimeScale(1.0f);
    // Uses the level read in OnEnable, so the same scene is replayed even if the saved profile has
    // moved on since.
    engine().LoadScene(LevelSceneName(userData.level));
}

// Stops the clock within the call, without the short wait of the pause button. It refuses when
// there is no pause panel, so the fight is not frozen with nothing on screen to continue from. A
// second interruption finds the panel open and returns false.
bool UIInGameManager::PauseForInterruption() {
    engine::SceneObject* panel = pausePanel.get();
    const engine::SceneObject* end = endGamePanel.get();
    // Already waiting: paused, a tutorial holding the clock, or the fight over.
    if (!panel || panel->activeSelf() || (end && end->activeInHierarchy()) || engine().time().timeScale <= 0.0f)
        return false;
    engine().SetTimeScale(0.0f);
    panel->SetActive(true);
    return true;
}

// The clock is stopped after the wait, not before it. The panel is taken by value because a
// routine's parameters must outlive its suspension.
engine::Routine UIInGameManager::WaitShowPanel(engine::ObjectRef panel) {
    co_await engine::Seconds(0.1f);
    engine().SetTimeScale(0.0f);
    SetActive(panel, true);
}

engine::Routine UIInGameManager::WaitToDepawn(engine::ObjectRef obj) {
    // The pool name must be the one spawnTouchFx spawned from.
    co_await engine::Seconds(0.15f);
    // A scene change may have taken the effect with it.
    if (engine::SceneObject* fx = obj.get()) engine::Pools::Get(engine()).Despawn(kTouchFxPool, fx);
}

void UIInGameManager::SoundButton() {
    if (battle::InGameSound* player = _soundManager.get()) player->SoundButton();
}

// --- Tools -------------------------------------------------------------------------------------

const engine::FieldTable& UIInGameManager::Fields() {
    // Built once, on the first call, and shared by all instances. The strings are the names
    // layouts bind to, so renaming one here means renaming it in the layouts, and a new button
    // handler needs its own row.
    static const engine::FieldTable table =
        engine::FieldTable::Of<UIInGameManager>("UIInGameManager")
            .Object("pausePanel", &UIInGameManager::pausePanel)
            .Object("endGamePanel", &UIInGameManager::endGamePanel)
            .Object("lockCanon", &UIInGameManager::lockCanon)
            .Object("lockAircraft", &UIInGameManager::lockAircraft)
            .Object("bVideoCanon", &UIInGameManager::bVideoCanon)
            .Object("bVideoAircraft", &UIInGameManager::bVideoAircraft)
            .Object("pLv2Tutorial", &UIInGameManager::pLv2Tutorial)
            .Object("pLv3Tutorial", &UIInGameManager::pLv3Tutorial)
            .Object("iAlert", &UIInGameManager::iAlert)
            .Widget("touchPool", &UIInGameManager::touchPool)
            .Widget("iHpValue", &UIInGameManager::iHpValue)
            .Widget("iBCanon", &UIInGameManager::iBCanon)
            .Widget("iBAirCraft", &UIInGameManager::iBAirCraft)
            .Widget("iGun", &UIInGameManager::iGun)
            .Widget("tHp", &UIInGameManager::tHp)
            .Widget("tGold", &UIInGameManager::tGold)
            .Widget("tLevel", &UIInGameManager::tLevel)
            .Widget("tStage", &UIInGameManager::tStage)
            .Widget("waveProgress", &UIInGameManager::waveProgress)
            .Part("music", &UIInGameManager::music)
            .Part("sound", &UIInGameManager::sound)
            .Handler("PressButtonCanon", &UIInGameManager::PressButtonCanon)
            .Handler("PressButtonCanonTutorial", &UIInGameManager::PressButtonCanonTutorial)
            .Handler("PressButtonAirCraft", &UIInGameManager::PressButtonAirCraft)
            .Handler("PressButtonAirCraftTutorial", &UIInGameManager::PressButtonAirCraftTutorial)
            .Handler("PressButtonVideoCanon", &UIInGameManager::PressButtonVideoCanon)
            .Handler("PressButtonVideoAirCraft", &UIInGameManager::PressButtonVideoAirCraft)
            .Handler("PressButtonSwitchGun", &UIInGameManager::PressButtonSwitchGun)
            .Handler("PressButtonPause", &UIInGameManager::PressButtonPause)
            .Handler("PressButtonContinue", &UIInGameManager::PressButtonContinue)
            .Handler("PressButtonHome", &UIInGameManager::PressButtonHome)
            .Handler("PressButtonReplay", &UIInGameManager::PressButtonReplay);
    return table;
}

void UIInGameManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
