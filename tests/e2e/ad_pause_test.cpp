// A full-screen ad over a level, through the real program: the level stands still behind it,
// the ad manager is told the app is paused while the ad is open, and the level runs on after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

using nlohmann::json;

TEST(AdPause, NoFrameOfTheLevelRunsBehindAnInterstitial) {
    e2e::TempDir dir;
    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"ads","interstitial":true,"watch":"complete","seconds":2})",
            R"({"cmd":"load","scene":"Level_2"})",
            R"({"cmd":"until","scene":"Level_2","timeout":5})",
            R"({"cmd":"wait","seconds":3})",
            R"({"cmd":"press","button":"UIInGameManager.PressButtonPause"})",
            R"({"cmd":"wait","seconds":0.5})",
            R"({"cmd":"state"})",  // 7: the ad is up
            R"({"cmd":"wait","seconds":1})",
            R"({"cmd":"state"})",  // 9: still up, a second later
            R"({"cmd":"wait","seconds":2})",
            R"({"cmd":"state"})",  // 11: closed
            R"({"cmd":"quit"})",
        },
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 13u) << run.stderrText;
    for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();

    const json& up = run.replies[7];
    const json& later = run.replies[9];
    ASSERT_FALSE(up["ads"]["showing"].is_null()) << up["ads"].dump();
    EXPECT_EQ(up["ads"]["showing"]["type"], "interstitial");
    EXPECT_TRUE(up["ads"]["paused"].get<bool>());
    ASSERT_FALSE(later["ads"]["showing"].is_null());
    EXPECT_GT(later["ads"]["showing"]["elapsed"].get<double>(), up["ads"]["showing"]["elapsed"].get<double>());
    // Behind the ad the game's clock and its zombies stand still.
    EXPECT_EQ(later["time"], up["time"]);
    EXPECT_EQ(later["frame"], up["frame"]);
    EXPECT_EQ(later["zombies"], up["zombies"]);
    ASSERT_FALSE(up["zombies"].empty());

    const json& after = run.replies[11];
    EXPECT_TRUE(after["ads"]["showing"].is_null()) << after["ads"].dump();
    EXPECT_FALSE(after["ads"]["paused"].get<bool>());
    EXPECT_GT(after["frame"].get<double>(), up["frame"].get<double>());
}

}  // namespace
