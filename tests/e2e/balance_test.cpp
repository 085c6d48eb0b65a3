// Key points of the difficulty curve of the shipped tables, played by the real program's demo bot
// from a fresh profile as a finger would play: the gunner alone holds the first level, a player
// tapping once a second falls at level 3 to 5, one tapping twice a second wins the first eight
// levels and, after a first defeat, wins that level again and goes on (a defeat is not a wall).
// A player who takes some videos takes the double bonus after a win and one +1000 video after a
// defeat. The whole curve (tap rates 1 to 6, videos none, some and all) is `roadhold --balance`.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

struct Level {
    int number = 0;
    bool win = false;
    int lockedUses = -1;  // support periods started through a shown lock
    int videos = -1;      // rewarded videos of the level and of the visit home before it
};

// The bot's "level N: ..., win|defeat, ..., locked K" lines, in play order; `stop` gets its last line.
std::vector<Level> PlayBot(const std::string& flags, std::string& stop) {
    e2e::TempDir dir;
    const std::string cmd = std::string(ROADHOLD_BIN) + " --headless --autoplay " + flags + " --data-dir '" +
                            dir.path.string() + "' 2>/dev/null";
    std::vector<Level> levels;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return levels;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        const std::string line(buf);
        Level l;
        if (std::sscanf(buf, "level %d:", &l.number) == 1) {
            l.win = line.find(", win,") != std::string::npos;
            const size_t at = line.find(", locked ");
            if (at != std::string::npos) std::sscanf(line.c_str() + at, ", locked %d", &l.lockedUses);
            const size_t v = line.find(", videos ");
            if (v != std::string::npos) std::sscanf(line.c_str() + v, ", videos %d", &l.videos);
            levels.push_back(l);
        } else {
            stop = line;
        }
    }
    pclose(p);
    return levels;
}

int FirstDefeat(const std::vector<Level>& levels) {
    for (const Level& l : levels)
        if (!l.win) return l.number;
    return 0;
}

TEST(Balance, TheGunnerAloneWinsTheFirstLevel) {
    for (int seed : {1, 2}) {
        std::string stop;
        const std::vector<Level> levels = PlayBot("--idle --levels 1 --seed " + std::to_string(seed), stop);
        ASSERT_EQ(levels.size(), 1u) << stop;
        EXPECT_EQ(levels[0].number, 1);
        EXPECT_TRUE(levels[0].win) << "seed " << seed;
    }
}

TEST(Balance, OneTapASecondFallsAtLevelThreeToFiveAndNeverThroughALock) {
    std::string stop;
    const std::vector<Level> levels = PlayBot("--tap-rate 1 --no-videos --levels 5", stop);
    ASSERT_FALSE(levels.empty()) << stop;
    const int first = FirstDefeat(levels);
    EXPECT_GE(first, 3) << stop;
    EXPECT_LE(first, 5) << stop;
    for (const Level& l : levels) EXPECT_EQ(l.lockedUses, 0) << "level " << l.number;
}

TEST(Balance, TwoTapsASecondWinTheFirstFiveLevels) {
    std::string stop;
    const std::vector<Level> levels = PlayBot("--tap-rate 2 --no-videos --levels 5", stop);
    ASSERT_EQ(levels.size(), 5u) << stop;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].number, static_cast<int>(i) + 1);
        EXPECT_TRUE(levels[i].win) << "level " << levels[i].number;
    }
}

TEST(Balance, TwoTapsASecondWinEightLevelsAndAFirstDefeatIsNoWall) {
    std::string stop;
    const std::vector<Level> levels = PlayBot("--tap-rate 2 --videos none --to-level 12", stop);
    ASSERT_GE(levels.size(), 8u) << stop;
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(levels[n - 1].number, n);
        EXPECT_TRUE(levels[n - 1].win) << "level " << n;
    }
    // A defeat comes (at level 11 on the shipped tables) and the level is won again: the run ends
    // by winning level 12, after at most two defeats on any level.
    EXPECT_GE(FirstDefeat(levels), 9) << stop;
    EXPECT_EQ(levels.back().number, 12) << stop;
    EXPECT_TRUE(levels.back().win) << stop;
}

TEST(Balance, SomeVideosAreTheDoubleBonusAfterAWinAndOneGoldVideoAfterADefeat) {
    std::string stop;
    const std::vector<Level> levels = PlayBot("--tap-rate 1 --videos some --to-level 5", stop);
    ASSERT_GE(levels.size(), 2u) << stop;
    bool defeated = false;
    for (size_t i = 0; i < levels.size(); ++i) {
        // A level line counts the videos since the one before it: the +1000 video at home after a
        // defeat goes with the next level.
        const bool afterDefeat = i > 0 && !levels[i - 1].win;
        const int expected = (levels[i].win ? 1 : 0) + (afterDefeat ? 1 : 0);
        EXPECT_EQ(levels[i].videos, expected) << "line " << i + 1 << ", level " << levels[i].number;
        defeated = defeated || !levels[i].win;
    }
    EXPECT_TRUE(defeated) << "one tap a second falls before level 5";
}

}  // namespace
