// The demo bot's command lines as a person types them: `--balance` prints its table and writes
// balance.json and balance.svg, and `--autoplay` on a finished campaign ends well (as `make play`
// without a display runs it).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "profile_edit.h"
#include "roadhold_run.h"

namespace {

using e2e::EditProfile;
using nlohmann::json;

struct Output {
    std::string out;
    int exitCode = -1;
};

Output RunCommand(const std::string& args) {
    Output o;
    FILE* p = popen((std::string(ROADHOLD_BIN) + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return o;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
    const int status = pclose(p);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// The smallest report: 15 runs (5 tap rates, 3 video choices) of two levels each. The table went
// to a buffered pipe and was lost when the program aborted at its end.
TEST(BotCommand, BalancePrintsItsTableAndWritesItsJsonAndPlot) {
    e2e::TempDir dir;
    const Output o =
        RunCommand("--headless --balance --levels 2 --seeds 1 --jobs 4 --data-dir '" + dir.path.string() + "'");
    EXPECT_EQ(o.exitCode, 0) << o.out;
    EXPECT_NE(o.out.find("rate  videos  first defeat  wall  minutes  videos watched  levels won"), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("   2  some  "), std::string::npos) << o.out;
    EXPECT_EQ(o.out.find("failed"), std::string::npos) << o.out;

    const json rows = json::parse(ReadAll(dir.path / "balance.json"), nullptr, false);
    ASSERT_TRUE(rows.is_array()) << ReadAll(dir.path / "balance.json");
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[3], json::parse(R"({"rate":2,"videos":"none","firstDefeat":null,"wall":null,"minutes":null,
                                       "videosWatched":0})"));
    for (const json& r : rows) {
        EXPECT_EQ(r.size(), 6u) << r.dump();
        // Two levels, each won: the double bonus once a level when videos are taken.
        EXPECT_EQ(r["videosWatched"], r["videos"] == "none" ? 0 : 2) << r.dump();
    }
    const std::string svg = ReadAll(dir.path / "balance.svg");
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("videos some"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(BotCommand, AFinishedCampaignEndsTheBotWithOneLineAndExitZero) {
    e2e::TempDir dir;
    e2e::Run first = e2e::RunRoadhold({R"({"cmd":"until","scene":"MainHome","timeout":10})", R"({"cmd":"quit"})"},
                                      dir.path.string());
    ASSERT_EQ(first.replies.size(), 2u) << first.stderrText;
    // The last level, with a gunner who cannot fall and the strongest gun in hand.
    ASSERT_TRUE(EditProfile(dir.path.string(), [](json& p) {
        p["level"] = 40;
        p["hp"] = 1000000;
        for (json& gun : p["listGun"]) gun["bought"] = true;
    }));
    const std::string args = "--headless --autoplay --tap-rate 6 --videos none --data-dir '" + dir.path.string() + "'";
    const Output won = RunCommand(args);
    EXPECT_EQ(won.exitCode, 0) << won.out;
    EXPECT_EQ(won.out.rfind("level 40: ", 0), 0u) << won.out;
    EXPECT_NE(won.out.find(", win, "), std::string::npos) << won.out;
    EXPECT_NE(won.out.find("\ncampaign finished: all 40 levels won\n"), std::string::npos) << won.out;

    // Run again on the finished profile: Play only says "Comming Soon!"; that is the end, not a stall.
    const Output again = RunCommand(args);
    EXPECT_EQ(again.exitCode, 0) << again.out;
    const std::string line = "campaign finished: all 40 levels won\n";
    ASSERT_GE(again.out.size(), line.size()) << again.out;
    EXPECT_EQ(again.out.substr(again.out.size() - line.size()), line) << again.out;
}
