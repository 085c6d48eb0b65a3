#pragma once
// The daily login popup: during the first seven calendar days from the first start, the day's
// gold can be claimed once. A day not claimed is lost.
#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace screens {

class UIDailyLogin : public data::Singleton<UIDailyLogin> {
public:
    static constexpr int kDays = 7;

    data::RewardData rewardData;  // loaded when the popup opens
    int gold = 0;                 // offered now; 0 when nothing is
    int day = -1;                 // calendar day 0..6 offered now; -1 when nothing is

    // Scene settings.
    data::GoldRewardLogin goldReward;
    engine::ObjectRef pDailyLogin;  // the popup itself
    engine::ObjectRef bClaim;
    engine::ObjectRef player;  // the showcase, shown again when the popup closes
    engine::Ref<engine::Text> tGold;
    engine::ObjectRef days;  // the week's tiles "Day1".."Day7", each with "iTick" and "iToday"

    void OnEnable() override;

    void RefreshUI();
    // Ticks the claimed days and frames today.
    void RefreshTiles();
    void ChagneTextGold(int amount);
    void PressButtonClaim();
    void PressButtonCloseDailyLogin();

    // Every widget and sound field with its name, and the handlers layouts may bind.
    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace screens
