/*
 * Shows the result of a finished level and leads on to the next scene. UIEndGameManager loads the
 * stored result when it is enabled, records a defeat, then loads the profile, and RefreshUI draws
 * the popup from these two copies. The buttons take the level from the same result for the ad
 * calls and scene names. UINudge bounces the home button and is switched through SetHomeNudge, on
 * after a defeat and off after a victory.
 */
#include "screens/ui_end_game_manager.h"

#include <cmath>
#include <numbers>

#include "ads/iron_source_manager.h"
#include "battle/in_game_manager.h"
#include "data/data_controller.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/field_report.h"
#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"
#include "screens/toast_manager.h"
#include "screens/ui_in_game_manager.h"

namespace screens {

namespace {

void SetActive(const engine::ObjectRef& ref, bool active) {
    if (engine::SceneObject* o = ref.get()) o->SetActive(active);
}

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

void UINudge::OnEnable() {
    elapsed_ = 0.0f;
    // The rest position is taken anew at each enabling, so a button moved while the nudge was off
    // hops from its new place.
    if (auto* rect = object().GetComponent<engine::RectTransform>()) rest_ = rect->anchoredPosition();
}

void UINudge::Update() {
    auto* rect = object().GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The remainder keeps elapsed_ below kPeriod, so it does not grow and lose float precision:
    // 0.89 s plus a 0.02 s frame becomes 0.01 s.
    elapsed_ = std::fmod(elapsed_ + engine().time().unscaledDeltaTime, kPeriod);
    // Half a sine wave spans one period and gives one hop: 0 at the start, 1 at 0.45 s (14 pixels
    // up), and back near 0 at 0.9 s.
    const float hop = std::fabs(std::sin(std::numbers::pi_v<float> * elapsed_ / kPeriod));
    // Set from rest_ and not from the current position, so the hops do not add up.
    rect->SetAnchoredPosition({rest_.x, rest_.y + kHeight * hop});
}

void UINudge::OnDisable() {
    if (auto* rect = object().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(rest_);
}

void UINudge::Describe(nlohmann::json& out) const {
    out["nudge"] = enabled();
}

void UIEndGameManager::SetHomeNudge(bool on) {
    engine::SceneObject* home = bHome.get();
    if (!home) return;
    // The layout's animator has no clip of its own; the nudge is the animation switched here.
    if (auto* animator = home->GetComponent<engine::Animator>()) animator->SetEnabled(on);
    auto* nudge = home->GetComponent<UINudge>();
    // The component is added at the first switch-on; switching off does not create one.
    if (!nudge && on) nudge = &home->AddComponent<UINudge>();
    if (nudge) nudge->SetEnabled(on);
}

void UIEndGameManager::OnEnable() {
    resultData = data::DataController::LoadGameResultData();
    // Must come before the profile is loaded, because RefreshUI tests loseCount for the first
    // defeat. It stands here and not in RefreshUI, so a mere redraw does not count another defeat.
    if (!resultData.win) data::DataController::UpdateLose();
    userData = data::DataController::LoadUserData();
    RefreshUI();
}

void UIEndGameManager::RefreshUI() {
    if (resultData.win) {
        SetHomeNudge(false);
        SetActive(bVideo, true);
        SetActive(bNext, true);
        SetActive(bReplay, false);
    } else {
        SetHomeNudge(true);
        // The hint needs the first defeat and a first gun still at level 1; at a loseCount of 2 it
        // is no longer triggered. The empty test guards front().
        if (userData.loseCount == 1 && !userData.listGun.empty() && userData.listGun.front().level == 1)
            ShowTutorialUpgradeGun();
        SetActive(bVideo, false);
        SetActive(bNext, false);
        SetActive(bReplay, true);
    }
    ShowPopUp(resultData.win);
    ChangeTextLevel(resultData.level);
    ChangeTextBonusGold(resultData.bonusGold);
    ChangeTextZombiesDead(resultData.numOfZombiesDead);
}

void UIEndGameManager::ShowTutorialUpgradeGun() {
    SetActive(iHandHome, true);
}

void UIEndGameManager::ShowPopUp(bool isVictory) {
    if (engine::Image* popUp = iPopUp.get()) popUp->sprite = isVictory ? victory : lose;
}

void UIEndGameManager::ChangeTextLevel(int level) {
    SetText(tLevel, "Level " + std::to_string(level) + ":");
}

void UIEndGameManager::ChangeTextBonusGold(int bonusGold) {
    SetText(tBonusGold, std::to_string(bonusGold));
}

void UIEndGameManager::ChangeTextZombiesDead(int numOfZombiesDead) {
    int total = 0;
    // Without a recorded battle the total stays 0 and 12 kills read "12/0"; with 30 zombies in the
    // level they read "12/30".
    if (auto* flow = battle::InGameManager::Recorded(engine())) total = flow->GetTotalZombieOfLevel();
    SetText(tZombiesDead, std::to_string(numOfZombiesDead) + "/" + std::to_string(total));
}

// Counts levels by their first waves, which holds as long as each level has exactly one row with
// waveid 1. Rows with waveid 1, 2, 3, 1, 2 give 2 levels.
int UIEndGameManager::GetMaxLevel() const {
    int count = 0;
    for (const data::waveSheet& row : levelData.waves)
        if (row.waveid == 1) ++count;
    return count;
}

void UIEndGameManager::PressButtonVideo() {
    ads::IronSourceManager& ads = ads::IronSourceManager::Instance(engine());
    if (ads.IsRewardedVideoAvailable()) {
        engine::Ref<UIEndGameManager> self(*this);
        ads.ShowRewardedAds(
            [self] {
                // The video may close after the scene is gone.
                if (UIEndGameManager* screen = self.get()) screen->OnVideoBonusWatched();
            },
            nullptr, "click_button_x2_bonus", resultData.level, true);
    } else {
        ToastManager::Instance(engine()).ShowToast("Ads is not available!");
    }
}

void UIEndGameManager::OnVideoBonusWatched() {
    // The reward equals the level's bonus: a bonus of 50 adds 50 and the panel reads "50".
    data::DataController::AddGold(resultData.bonusGold);
    SetActive(pVideoBonus, true);
    SetText(tVideoBonus, std::to_string(resultData.bonusGold));
    if (battle::InGameSound* player = soundManager.get()) player->SoundTakeGold();
    // Withdraws the offer after one payment; RefreshUI would show the button again after a
    // victory.
    SetActive(bVideo, false);
}

void UIEndGameManager::PressButtonReplay() {
    SoundButton();
    // The result screen holds game time at 0, so the scale goes back to 1 before the level is
    // loaded again.
    engine().SetTimeScale(1.0f);
    ads::IronSourceManager::Instance(engine()).ShowInterstitialAd(nullptr, nullptr, "click_replay", resultData.level);
    engine().LoadScene(LevelSceneName(resultData.level));
}

void UIEndGameManager::PressButtonHome() {
    SoundButton();
    engine().SetTimeScale(1.0f);
    ads::IronSourceManager::Instance(engine()).ShowInterstitialAd(nullptr, nullptr, "click_home", resultData.level);
    engine().LoadScene("MainHome");
}

void UIEndGameManager::PressButtonNext() {
    SoundButton();
    // With 20 levels, level 20 gives 21 > 20 and nothing is loaded. The return comes before the
    // time scale and the ad, so the popup stays up and the game time is left as it was.
    if (resultData.level + 1 > GetMaxLevel()) {
        engine::Log::Info("Comming Soon!");
        return;
    }
    engine().SetTimeScale(1.0f);
    ads::IronSourceManager::Instance(engine()).ShowInterstitialAd(nullptr, nullptr, "click_next", resultData.level);
    engine().LoadScene(LevelSceneName(resultData.level + 1));
}

void UIEndGameManager::SoundButton() {
    if (battle::InGameSound* player = soundManager.get()) player->SoundButton();
}

const engine::FieldTable& UIEndGameManager::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<UIEndGameManager>("UIEndGameManager")
                                                .Widget("tBonusGold", &UIEndGameManager::tBonusGold)
                                                .Widget("tZombiesDead", &UIEndGameManager::tZombiesDead)
                                                .Widget("tLevel", &UIEndGameManager::tLevel)
                                                .Widget("tVideoBonus", &UIEndGameManager::tVideoBonus)
                                                .Widget("iPopUp", &UIEndGameManager::iPopUp)
                                                .Object("bNext", &UIEndGameManager::bNext)
                                                .Object("bHome", &UIEndGameManager::bHome)
                                                .Object("bReplay", &UIEndGameManager::bReplay)
                                                .Object("bVideo", &UIEndGameManager::bVideo)
                                                .Object("pVideoBonus", &UIEndGameManager::pVideoBonus)
                                                .Object("iHandHome", &UIEndGameManager::iHandHome)
                                                .Handler("PressButtonVideo", &UIEndGameManager::PressButtonVideo)
                                                .Handler("PressButtonReplay", &UIEndGameManager::PressButtonReplay)
                                                .Handler("PressButtonHome", &UIEndGameManager::PressButtonHome)
                                                .Handler("PressButtonNext", &UIEndGameManager::PressButtonNext);
    return table;
}

void UIEndGameManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
