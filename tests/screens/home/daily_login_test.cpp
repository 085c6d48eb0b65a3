/*
 * Opens the daily reward popup on chosen days and checks what it offers, what a claim pays and
 * when a claim is refused. OpenOnDay pins the clock, enters the home scene if needed and sets
 * popup_, so it has to run before popup_ is used. Claims go through the button or straight to its
 * handler, and the results are read back from labels, the toast and the store. Expected balances
 * are the 500 gold of the first profile plus the day's amount from the content.
 */
#include "home_fixture.h"

#include "platform/ui/rect_transform.h"
#include "screens/ui_daily_login.h"

namespace {

class DailyLogin : public HomeTest {
protected:
    // The popup opened by hand, on the given day counted from the first start.
    void OpenOnDay(int day) {
        // reward_ stays dated kToday while the clock moves, so day 3 is three days after the first
        // start. The pin comes first so that the scene and the popup see the new date.
        engine::LocalClock::Get(engine_).Pin(kToday.AddDays(day).value());
        // Entering again would save profile_ and reward_ over the stored progress and undo an
        // earlier claim in the same test.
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
    const int one = data::Content::Get(engine_).dailyGold.one;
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
    // The handler is called directly because Press needs a clickable button and this one is
    // hidden. The handler itself must refuse the second claim.
    popup_->PressButtonClaim();
    EXPECT_EQ(Toast(), "Claim fail!");
    EXPECT_EQ(Stored().gold, 500 + one);
}

TEST_F(DailyLogin, OnlyTheCurrentDayIsOffered) {
    OpenOnDay(3);
    EXPECT_EQ(popup_->day, 3);
    EXPECT_EQ(TextOf(popup_->tGold), std::to_string(data::Content::Get(engine_).dailyGold.four));
    Press("UIDailyLogin.PressButtonClaim");
    const data::RewardData reward = data::DataController::LoadRewardData();
    // Days count from 0, so day 3 sets the fourth flag, and the missed days 0 to 2 stay unclaimed.
    EXPECT_EQ(reward.rewardReceived, (std::vector<bool>{false, false, false, true, false, false, false}));
}

TEST_F(DailyLogin, OutsideTheWeekNothingIsOfferedAndAClaimFails) {
    struct Case {
        int day;
        bool claimShown;  // before the first start the button keeps its state
    };
    // The week is days 0 to 6: 7 is the first day past it, and -1 is a clock set back to before
    // the first start.
    for (Case c : {Case{7, false}, Case{30, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.day);
        // Makes OpenOnDay reload the scene, so the button hidden on day 30 does not carry over
        // into the -1 case, which expects it shown.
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

// The counter's text holds the new sum at once for everything that reads it; only the copy over
// it counts up while the coins fly, and it hands back to the text on the exact sum.
TEST_F(DailyLogin, ClaimedCoinsFlyToTheCounterWhichCountsUpToTheExactSum) {
    const int seven = data::Content::Get(engine_).dailyGold.seven;
    OpenOnDay(6);
    Press("UIDailyLogin.PressButtonClaim");
    const std::string sum = std::to_string(500 + seven);
    ASSERT_EQ(TextOf(Home().tGold), sum);
    engine::Text& counter = *Home().tGold;
    // Gives -1 when there is no copy or the real counter is enabled, so -1 means that no count is
    // running.
    auto shownCount = [&] {
        engine::SceneObject* copy = counter.object().FindChild("Shown");
        return copy && !counter.enabled() ? std::stoi(copy->GetComponent<engine::Text>()->text) : -1;
    };
    auto coinsInFlight = [&] {
        std::vector<glm::vec2> at;
        engine_.ForEachObject([&](engine::SceneObject& o) {
            if (o.name() == "FlyingCoin" && o.activeInHierarchy())
                at.push_back(o.GetComponent<engine::RectTransform>()->rect().center());
        });
        return at;
    };

    // Press has already run one frame, so this samples about 0.35 seconds after the claim, while
    // the count must lie strictly between 500 and the sum.
    Run(20);
    const int midway = shownCount();
    EXPECT_GT(midway, 500);
    EXPECT_LT(midway, 500 + seven);
    const std::vector<glm::vec2> coins = coinsInFlight();
    ASSERT_FALSE(coins.empty());
    const float counterY = counter.object().GetComponent<engine::RectTransform>()->rect().center().y;
    for (glm::vec2 c : coins) EXPECT_LT(c.y, counterY + 200.0f);  // on their way up, not past it

    Run(60);
    EXPECT_EQ(shownCount(), -1);
    EXPECT_TRUE(counter.enabled());
    EXPECT_EQ(counter.text, sum);
    EXPECT_TRUE(coinsInFlight().empty());
}

}  // namespace
