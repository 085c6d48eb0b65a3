#pragma once
// `roadhold --headless --balance [--levels N]`: the campaign played from a fresh profile by the
// demo bot at several tap rates, with and without rewarded videos, one run per process so the runs
// share nothing. Prints the table and writes balance.svg (level reached against tap rate) into
// the data folder.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/program.h"

namespace app {

struct BalanceRun {
    double tapRate = 0;
    bool videos = false;
    int firstDefeat = 0;  // 0: no defeat in the levels played
    int levelsWon = 0;
    int levelReached = 0;   // the highest level played
    int gold = 0;           // at the end of the run
    bool complete = false;  // the run played and ended normally
};

// Reads one run's level lines of `--autoplay`.
BalanceRun ReadBalanceRun(std::istream& in);
// The plot, one line per video setting.
std::string BalanceSvg(const std::vector<BalanceRun>& runs);

// Runs the table with the program at `self`; the exit status for main.
int RunBalance(const std::string& self, const ProgramOptions& options, std::ostream& out);

}  // namespace app
