/*
 * Tests the script protocol itself: one reply per line, refusals that leave the game untouched,
 * and how waits and scene loads count in frames. Replies are matched to script lines by index.
 */
#include <gtest/gtest.h>

#include "roadhold_run.h"

TEST(Driver, EveryLineGetsExactlyOneReplyAndBadLinesChangeNothing) {
    e2e::TempDir dir;
    auto run = e2e::RunRoadhold(
        {R"({"cmd":"state"})", "not json", R"({"cmd":"frames","count":3})", R"({"cmd":"frames","count":-1})",
         R"({"cmd":"fly"})", R"([1,2])", R"({"cmd":"state"})", R"({"cmd":"quit"})"},
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 8u) << run.stderrText;
    EXPECT_TRUE(run.replies[0]["ok"].get<bool>());
    EXPECT_FALSE(run.replies[1]["ok"].get<bool>());
    EXPECT_TRUE(run.replies[1].contains("error"));
    EXPECT_TRUE(run.replies[2]["ok"].get<bool>());
    // In turn a negative frame count, an unknown command and JSON that is not an object.
    for (int i : {3, 4, 5}) EXPECT_FALSE(run.replies[i]["ok"].get<bool>()) << run.replies[i];
    // Only the three good frames ran.
    EXPECT_EQ(run.replies[6]["frame"].get<int>(), run.replies[0]["frame"].get<int>() + 3);
    EXPECT_TRUE(run.replies[7]["ok"].get<bool>());
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Driver, WaitRunsSixtyFramesPerSecondAndLoadSwitchesScenes) {
    e2e::TempDir dir;
    auto run =
        e2e::RunRoadhold({R"({"cmd":"wait","seconds":0.5})", R"({"cmd":"load","scene":"MainHome"})",
                          R"({"cmd":"until","scene":"MainHome","timeout":1})", R"({"cmd":"state"})",
                          R"({"cmd":"load","scene":"Nowhere"})", R"({"cmd":"until","scene":"Level_9","timeout":0.1})"},
                         dir.path.string());
    ASSERT_EQ(run.replies.size(), 6u) << run.stderrText;
    EXPECT_TRUE(run.replies[2]["ok"].get<bool>());
    EXPECT_EQ(run.replies[3]["scene"], "MainHome");
    // Half a second is 30 frames, and the scene change takes one more, so the clock reads 31/60,
    // about 0.517 s.
    EXPECT_NEAR(run.replies[3]["time"]["unscaled"].get<double>(), 0.5 + 1.0 / 60, 1e-3);
    EXPECT_FALSE(run.replies[4]["ok"].get<bool>());
    // No scene switch was asked for, so the wait runs out and is answered with an error instead of
    // hanging.
    EXPECT_EQ(run.replies[5]["error"], "timed out");
}
