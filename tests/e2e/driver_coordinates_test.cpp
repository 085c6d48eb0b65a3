#include <gtest/gtest.h>

#include "roadhold_run.h"

// Coordinates that are numbers in JSON but no place as a float (past its range, so infinite, or
// projecting to infinity) are malformed: refused, and no tap or swipe is queued.
TEST(DriverCoordinates, NumbersPastAFloatAreRefusedAsMalformed) {
    e2e::TempDir dir;
    auto run = e2e::RunRoadhold(
        {R"({"cmd":"until","scene":"MainHome","timeout":10})", R"({"cmd":"tap","x":1e39,"y":10})",
         R"({"cmd":"tap","x":10,"y":-1e300})", R"({"cmd":"tap_world","x":0,"y":3.5e38,"z":0})",
         R"({"cmd":"tap_world","x":0,"y":0,"z":1e39})", R"({"cmd":"swipe","from":[0,0],"to":[1e39,0]})",
         R"({"cmd":"tap","x":1e400,"y":0})", R"({"cmd":"tap","x":10,"y":10})", R"({"cmd":"quit"})"},
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 9u) << run.stderrText;
    for (size_t i = 1; i <= 6; ++i) {
        EXPECT_FALSE(run.replies[i]["ok"].get<bool>()) << run.replies[i];
        EXPECT_TRUE(run.replies[i]["error"].is_string()) << run.replies[i];
    }
    EXPECT_TRUE(run.replies[7]["ok"].get<bool>()) << run.replies[7];
}
