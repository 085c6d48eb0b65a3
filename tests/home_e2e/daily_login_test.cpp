// The daily popup across several runs of the program, each on a chosen date of the first week.
#include "home_script.h"

namespace {

using namespace home_e2e;

constexpr const char* kClaim = "UIDailyLogin.PressButtonClaim";

class DailyLogin : public ::testing::Test {
protected:
    void SetUp() override {
        // A player past level 2 whose first gun has had its upgrade.
        ASSERT_TRUE(PrepareProfile(dir.path.string(), [](json& p) {
            p["level"] = 3;
            p["gold"] = 1000;
            p["listGun"][0]["level"] = 2;
        }));
    }

    // One run on `date`: the first home visit, then a claim when `claim` is set.
    Script::Result Visit(const std::string& date, bool claim) {
        Script s;
        s.Clock(date).Home().State("popup");
        if (claim) s.Press(kClaim).State("claimed");
        return s.Run(dir.path.string());
    }

    e2e::TempDir dir;
};

TEST_F(DailyLogin, TheFirstHomeVisitOfARunOffersTheDayAndAClaimPaysItOnce) {
    Script s;
    s.Clock(kFirstDay).Home().State("popup");
    s.Press(kClaim).State("claimed");
    s.Do({{"cmd", "load"}, {"scene", "MainHome"}}).Home().Do({{"cmd", "frames"}, {"count", 2}}).State("second visit");
    Script::Result r = s.Run(dir.path.string());
    ASSERT_TRUE(r.complete) << r.stderrText;

    const json& popup = r["popup"];
    EXPECT_TRUE(Active(popup, "UIHomeManager.dailyLoginPanel"));
    EXPECT_FALSE(Active(popup, "UIHomeManager.player"));
    EXPECT_EQ(Text(popup, "UIDailyLogin.tGold"), "100");
    EXPECT_TRUE(Active(popup, "UIDailyLogin.bClaim"));

    const json& claimed = r["claimed"];
    EXPECT_EQ(claimed["toast"]["text"], "+100");
    EXPECT_EQ(Gold(claimed), 1100);
    EXPECT_EQ(Text(claimed, "UIHomeManager.tGold"), "1100");
    EXPECT_TRUE(claimed["store"]["key_reward_data"]["rewardReceived"][0].get<bool>());
    EXPECT_FALSE(Active(claimed, "UIHomeManager.dailyLoginPanel"));
    EXPECT_TRUE(Active(claimed, "UIHomeManager.player"));

    // Once per run, even on a visit that would otherwise qualify.
    const json& second = r["second visit"];
    EXPECT_FALSE(Active(second, "UIHomeManager.dailyLoginPanel"));
    EXPECT_TRUE(Active(second, "UIHomeManager.player"));
    EXPECT_EQ(Gold(second), 1100);

    // A later run on the same day shows the day as claimed, with nothing to press.
    Script again;
    again.Clock(kFirstDay).Home().State("popup").PressMissing(kClaim);
    Script::Result sameDay = again.Run(dir.path.string());
    ASSERT_TRUE(sameDay.complete) << sameDay.stderrText;
    EXPECT_TRUE(Active(sameDay["popup"], "UIHomeManager.dailyLoginPanel"));
    EXPECT_EQ(Text(sameDay["popup"], "UIDailyLogin.tGold"), "100");
    EXPECT_FALSE(Active(sameDay["popup"], "UIDailyLogin.bClaim"));
    EXPECT_EQ(Gold(sameDay["popup"]), 1100);
}

TEST_F(DailyLogin, OnlyTheCurrentDayOfTheWeekIsPaid) {
    // Day 3 pays the fourth amount; days 1 and 2 are gone for good.
    Script::Result day3 = Visit("2030-03-13", true);
    ASSERT_TRUE(day3.complete) << day3.stderrText;
    EXPECT_EQ(Text(day3["popup"], "UIDailyLogin.tGold"), "500");
    EXPECT_EQ(day3["claimed"]["toast"]["text"], "+500");
    EXPECT_EQ(Gold(day3["claimed"]), 1500);
    EXPECT_EQ(day3["claimed"]["store"]["key_reward_data"]["rewardReceived"],
              json({false, false, false, true, false, false, false}));

    // The last day of the week still opens; the day after does not.
    Script::Result day6 = Visit("2030-03-16", false);
    ASSERT_TRUE(day6.complete) << day6.stderrText;
    EXPECT_TRUE(Active(day6["popup"], "UIHomeManager.dailyLoginPanel"));
    EXPECT_EQ(Text(day6["popup"], "UIDailyLogin.tGold"), "2000");
    Script::Result day7 = Visit("2030-03-17", false);
    ASSERT_TRUE(day7.complete) << day7.stderrText;
    EXPECT_FALSE(Active(day7["popup"], "UIHomeManager.dailyLoginPanel"));
}

TEST_F(DailyLogin, AClockSetBeforeTheFirstStartOffersNothingAndTheClaimFails) {
    Script::Result r = Visit("2030-03-09", true);
    ASSERT_TRUE(r.complete) << r.stderrText;
    EXPECT_TRUE(Active(r["popup"], "UIHomeManager.dailyLoginPanel"));
    EXPECT_EQ(Text(r["popup"], "UIDailyLogin.tGold"), "0");
    const json& claimed = r["claimed"];
    EXPECT_EQ(claimed["toast"]["text"], "Claim fail!");
    EXPECT_EQ(Gold(claimed), 1000);
    EXPECT_EQ(claimed["store"]["key_reward_data"]["rewardReceived"], json(std::vector<bool>(7, false)));
    EXPECT_FALSE(Active(claimed, "UIHomeManager.dailyLoginPanel"));
    EXPECT_TRUE(Active(claimed, "UIHomeManager.player"));
}

}  // namespace
