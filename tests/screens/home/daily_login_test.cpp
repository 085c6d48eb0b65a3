/*
 * Checks what the daily reward popup offers on a given day, what a claim pays and stores, and what
 * happens outside the seven-day week. Each test moves the pinned clock relative to the first
 * start, activates the panel by hand and runs a frame before reading the popup. Results are read
 * both from the screen and from the stored progress, so a claim has to reach both.
 */
#include "home_fixture.h"

#include "screens/ui_daily_login.h"

namespace {

class DailyLogin : public HomeTest {
protected:
    // The popup opened by hand, on the given day counted from the first start.
    void OpenOnDay(int day) {
        // The fixture's reward data starts at kToday, so this offset is the day index: 0 is the
        // first day and 3 the fourth.
        engine::LocalClock::Get().Pin(kToday.AddDays(day).value());
        // EnterHome writes the starting profile and reward data over the store. Running it just
        // once lets a second OpenOnDay in the same test still see the earlier claim.
        if (!entered_) EnterHome();
        entered_ = true;
        Home().dailyLoginPanel->SetActive(true);
        Run(1);
        popup_ = &screens::UIDailyLogin::Instance();
    }
    screens::UIDailyLogin* popup_ = nullptr;
    bool entered_ = false;
};

TEST_F(DailyLogin, TheFirstDayPaysItsGoldOnceAndClosesThePopup) {
    const int one = data::Content::Global().dailyGold.one;
    OpenOnDay(0);
    EXPECT_EQ(TextOf(popup_->tGold), std::to_string(one));
    EXPECT_TRUE(Shown(popup_->bClaim));

    Press("UIDailyLogin.PressButtonClaim");
    EXPECT_EQ(Stored().gold, 500 + one);
    EXPECT_EQ(Toast(), std::string("+").append(std::to_string(one)));
    EXPECT_EQ(TextOf(Home().tGold), std::to_string(500 + one));
    EXPECT_FALSE(Shown(Home().dailyLoginPanel));
    EXPECT_TRUE(Shown(Home().player));

    OpenOnDay(0);
    EXPECT_EQ(TextOf(popup_->tGold), std::to_string(one));
    EXPECT_FALSE(Shown(popup_->bClaim));
    // The handler is called directly because the button is hidden, and Press requires a clickable
    // one.
    popup_->PressButtonClaim();
    EXPECT_EQ(Toast(), "Claim fail!");
    EXPECT_EQ(Stored().gold, 500 + one);
}

TEST_F(DailyLogin, OnlyTheCurrentDayIsOffered) {
    OpenOnDay(3);
    EXPECT_EQ(popup_->day, 3);
    EXPECT_EQ(TextOf(popup_->tGold), std::to_string(data::Content::Global().dailyGold.four));
    Press("UIDailyLogin.PressButtonClaim");
    const data::RewardData reward = data::DataController::LoadRewardData();
    EXPECT_EQ(reward.rewardReceived, (std::vector<bool>{false, false, false, true, false, false, false}));
}

TEST_F(DailyLogin, OutsideTheWeekNothingIsOfferedAndAClaimFails) {
    struct Case {
        int day;
        bool claimShown;  // before the first start the button keeps its state
    };
    for (Case c : {Case{7, false}, Case{30, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.day);
        // Makes OpenOnDay enter the home scene again, so each case starts from 500 gold and a
        // freshly built popup.
        entered_ = false;
        OpenOnDay(c.day);
        EXPECT_EQ(popup_->day, -1);
        EXPECT_EQ(TextOf(popup_->tGold), "0");
        EXPECT_EQ(Shown(popup_->bClaim), c.claimShown);
        popup_->PressButtonClaim();
        EXPECT_EQ(Toast(), "Claim fail!");
        EXPECT_EQ(Stored().gold, 500);
        EXPECT_FALSE(Shown(popup_->pDailyLogin));
    }
}

}  // namespace
