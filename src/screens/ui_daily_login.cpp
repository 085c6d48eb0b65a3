/*
 * Works out the login day from the stored first login and the device's local clock, and pays that
 * day's gold through DataController. Opening loads the reward record and RefreshUI turns it into
 * day and gold, which PressButtonClaim later passes on as they are, so a refresh has to come
 * before a claim. After a paid claim the record is loaded again for the ticks and the home screen
 * redraws its gold. Both outcomes of a claim end by closing the popup.
 */
#include "screens/ui_daily_login.h"

#include <string>

#include "data/data_controller.h"
#include "platform/core/field_report.h"
#include "platform/device/local_clock.h"
#include "screens/main_menu_sound.h"
#include "screens/toast_manager.h"
#include "screens/ui_home_manager.h"

namespace screens {

namespace {
void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}

MainMenuSound* HomeSound(engine::Engine& e) {
    return UIHomeManager::Instance(e).soundManager.get();
}
}  // namespace

void UIDailyLogin::OnEnable() {
    rewardData = data::DataController::LoadRewardData();
    RefreshUI();
}

void UIDailyLogin::RefreshUI() {
    RefreshTiles();
    const std::int64_t n = engine::DaysBetween(rewardData.fisrtLogin, engine::LocalClock::Get(engine()).Now());
    // With a first login three calendar days ago n is 3, so day becomes 3 and the matching tile is
    // "Day4". At n = 7 the week is over and the code below withdraws the offer.
    if (n >= 0 && n < kDays) {
        day = static_cast<int>(n);
        gold = goldReward.ForDay(day);
        ChagneTextGold(gold);
        const size_t d = static_cast<size_t>(day);
        // A received list shorter than the day counts as not claimed, and the size test comes
        // first so that the index stays in range.
        SetShown(bClaim, !(d < rewardData.rewardReceived.size() && rewardData.rewardReceived[d]));
        return;
    }
    gold = 0;
    day = -1;
    ChagneTextGold(0);
    // Before the first start (a clock set back) the claim button keeps its state; a claim fails.
    if (n >= kDays) SetShown(bClaim, false);
}

void UIDailyLogin::RefreshTiles() {
    engine::SceneObject* week = days.get();
    if (!week) return;
    // Not limited to 0..6: a day outside the week equals no d below, so no tile is framed.
    const std::int64_t today = engine::DaysBetween(rewardData.fisrtLogin, engine::LocalClock::Get(engine()).Now());
    for (int d = 0; d < kDays; ++d) {
        engine::SceneObject* tile = week->FindChild("Day" + std::to_string(d + 1));
        if (!tile) continue;
        const size_t i = static_cast<size_t>(d);
        const bool claimed = i < rewardData.rewardReceived.size() && rewardData.rewardReceived[i];
        if (engine::SceneObject* tick = tile->FindChild("iTick")) tick->SetActive(claimed);
        if (engine::SceneObject* mark = tile->FindChild("iToday")) mark->SetActive(d == today);
    }
}

void UIDailyLogin::ChagneTextGold(int amount) {
    if (engine::Text* t = tGold.get()) t->text = std::to_string(amount);
}

void UIDailyLogin::PressButtonClaim() {
    if (MainMenuSound* s = HomeSound(engine())) s->SoundButton();
    if (data::DataController::ClaimReward(gold, day)) {
        if (MainMenuSound* s = HomeSound(engine())) s->SoundTakeGold();
        std::string paid = std::to_string(gold);
        paid.insert(paid.begin(), '+');
        ToastManager::Instance(engine()).ShowToast(paid);
        SetShown(bClaim, false);
        // RefreshTiles reads this member and does not load it, so without the reload the tile just
        // claimed would stay unticked.
        rewardData = data::DataController::LoadRewardData();
        RefreshTiles();
        UIHomeManager::Instance(engine()).RefreshUI();
    } else {
        ToastManager::Instance(engine()).ShowToast("Claim fail!");
    }
    PressButtonCloseDailyLogin();
}

void UIDailyLogin::PressButtonCloseDailyLogin() {
    if (MainMenuSound* s = HomeSound(engine())) s->SoundButton();
    SetShown(player, true);
    SetShown(pDailyLogin, false);
}

const engine::FieldTable& UIDailyLogin::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<UIDailyLogin>("UIDailyLogin")
            .Object("pDailyLogin", &UIDailyLogin::pDailyLogin)
            .Object("bClaim", &UIDailyLogin::bClaim)
            .Object("player", &UIDailyLogin::player)
            .Part("tGold", &UIDailyLogin::tGold)
            .Object("days", &UIDailyLogin::days)
            .Handler("PressButtonClaim", &UIDailyLogin::PressButtonClaim)
            .Handler("PressButtonCloseDailyLogin", &UIDailyLogin::PressButtonCloseDailyLogin);
    return table;
}

void UIDailyLogin::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
