// The difficulty curve of the shipped tables, played by the real program's demo bot from a fresh
// profile: the gunner alone holds the first level and no further, and a player who taps, calls
// the support weapons and spends gold on guns gets through the first ten.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

struct Level {
    int number = 0;
    bool win = false;
};

// The bot's "level N: ..., win|defeat, ..." lines, in play order; `stop` gets its last line.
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
            levels.push_back(l);
        } else {
            stop = line;
        }
    }
    pclose(p);
    return levels;
}

TEST(Balance, TheGunnerAloneWinsTheFirstLevelAndFallsBeforeTheFourth) {
    for (int seed : {1, 2}) {
        std::string stop;
        const std::vector<Level> levels = PlayBot("--idle --levels 3 --seed " + std::to_string(seed), stop);
        ASSERT_EQ(levels.size(), 3u) << stop;
        EXPECT_EQ(levels[0].number, 1);
        EXPECT_TRUE(levels[0].win) << "seed " << seed;
        bool lost = false;
        for (size_t i = 1; i < levels.size(); ++i) {
            EXPECT_LE(levels[i].number, 3) << "seed " << seed;
            lost = lost || !levels[i].win;
        }
        EXPECT_TRUE(lost) << "seed " << seed << ": the unaided gunner won levels 2 and 3";
    }
}

TEST(Balance, APlayerWhoTapsAndShopsWinsTheFirstTenLevels) {
    for (int seed : {1, 3}) {
        std::string stop;
        const std::vector<Level> levels = PlayBot("--levels 10 --seed " + std::to_string(seed), stop);
        ASSERT_EQ(levels.size(), 10u) << stop;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].number, static_cast<int>(i) + 1) << "seed " << seed;
            EXPECT_TRUE(levels[i].win) << "seed " << seed << ", level " << levels[i].number;
        }
    }
}

}  // namespace
