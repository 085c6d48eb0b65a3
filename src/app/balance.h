#pragma once
// `roadhold --headless --balance [--levels N] [--seeds N] [--jobs N]`: the campaign played from a
// fresh profile by the demo bot at several tap rates and video choices over several seeds, one
// process per run so the runs share nothing. Prints the medians over the seeds and writes them to
// balance.json and balance.svg in the data folder.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/demo_bot.h"
#include "app/program.h"

namespace app {

// A wall: this many defeats in a row on one level.
constexpr int kDefeatsForAWall = 3;

// One run of `--autoplay`, read from its level lines.
struct BalanceRun {
    double tapRate = 0;
    Videos videos = Videos::None;
    uint64_t seed = 0;
    int firstDefeat = 0;    // 0: no defeat in the levels played
    int wall = 0;           // 0: no wall in the levels played
    double seconds = 0;     // of battle game time, to the wall (or over the whole run)
    int videosWatched = 0;  // to the wall (or over the whole run)
    int levelsWon = 0;
    int levelReached = 0;   // the highest level played
    bool complete = false;  // the run played and ended normally
};

// Medians over the seeds of one tap rate and video choice; empty where fewer than half the seeds
// met it within the levels played.
struct BalanceRow {
    double tapRate = 0;
    Videos videos = Videos::None;
    std::optional<double> firstDefeat;
    std::optional<double> wall;
    std::optional<double> minutes;  // of battle to the wall
    double videosWatched = 0;
    double levelsWon = 0;
    int failedRuns = 0;
};

// Reads one run's level lines.
BalanceRun ReadBalanceRun(std::istream& in);
// Rows in rate order, then video order.
std::vector<BalanceRow> BalanceRows(const std::vector<BalanceRun>& runs);
std::string BalanceTable(const std::vector<BalanceRow>& rows, int seeds, int levels);
// One object a row: {"rate": 2, "videos": "none", "firstDefeat": 9, "wall": 12, "minutes": 31.5,
// "videosWatched": 0}, null where none came.
std::string BalanceJson(const std::vector<BalanceRow>& rows);
// First defeat and wall against tap rate, one colour per video choice, and the minutes to the wall.
std::string BalanceSvg(const std::vector<BalanceRow>& rows, int levels);

// Runs the table with the program at `self`; the exit status for main.
int RunBalance(const std::string& self, const ProgramOptions& options, std::ostream& out);

}  // namespace app
