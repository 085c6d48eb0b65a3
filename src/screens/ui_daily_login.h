#pragma once
// The daily login popup: during the first seven calendar days from the first start, the day's
// gold can be claimed once. A day not claimed is lost.
#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

class UIDailyLogin : public Singleton<UIDailyLogin> {
public:
    static constexpr int kDays = 7;

    RewardData rewardData;  // loaded when the popup opens
    int gold = 0;           // offered now; 0 when nothing is
    int day = -1;           // calendar day 0..6 offered now; -1 when nothing is

    // Scene settings.
    GoldRewardLogin goldReward;
    engine::ObjectRef pDailyLogin;  // the popup itself
    engine::ObjectRef bClaim;
    engine::ObjectRef player;  // the showcase, shown again when the popup closes
    engine::Ref<engine::Text> tGold;

    void OnEnable() override;

    void RefreshUI();
    void ChagneTextGold(int amount);
    void PressButtonClaim();
    void PressButtonCloseDailyLogin();

    void ReportFields(engine::FieldReport& report) const override;
};
