// The whole loop of the game through the real program: loading scene, home, a level, its result
// screen and on; and the demo bot playing from the profile it finds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

std::vector<std::string> RunBot(const std::string& dataDir, int levels, int& exitCode) {
    std::string cmd = std::string(ROADHOLD_BIN) + " --headless --autoplay --levels " + std::to_string(levels) +
                      " --data-dir '" + dataDir + "' 2>/dev/null";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return lines;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) lines.emplace_back(buf);
    int status = pclose(p);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return lines;
}

}  // namespace

TEST(Campaign, PlayFromHomeWinsTheFirstLevelAndNextGoesOn) {
    e2e::TempDir dir;
    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"press","button":"UIHomeManager.PressButtonPlay"})",
            // Level 1 plays in the second road look: (1 mod 4) + 1.
            R"({"cmd":"until","scene":"Level_2","timeout":5})",
            R"({"cmd":"until","ui":"UIInGameManager.endGamePanel","active":true,"timeout":400})",
            R"({"cmd":"state"})",
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonNext"})",
            R"({"cmd":"until","scene":"Level_3","timeout":10})",
            R"({"cmd":"state"})",
            R"({"cmd":"press","button":"UIInGameManager.PressButtonPause"})",
            R"({"cmd":"wait","seconds":0.5})",
            R"({"cmd":"press","button":"UIInGameManager.PressButtonHome"})",
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"quit"})",
        },
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 13u) << run.stderrText;
    for (const nlohmann::json& r : run.replies) EXPECT_TRUE(r.value("ok", false)) << r.dump();

    const nlohmann::json& won = run.replies[4];
    ASSERT_TRUE(won["store"].contains("key_game_result"));
    EXPECT_TRUE(won["store"]["key_game_result"]["win"].get<bool>());
    EXPECT_EQ(won["store"]["key_game_result"]["level"], 1);
    EXPECT_EQ(won["store"]["key_user_data"]["level"], 2);
    // The game stands still behind the result screen.
    EXPECT_EQ(won["time"]["scale"], 0.0);

    const nlohmann::json& next = run.replies[7];
    EXPECT_EQ(next["time"]["scale"], 1.0);
    EXPECT_EQ(next["battle"]["level"], 2);
}

TEST(Campaign, DemoBotPlaysOnFromTheSavedProfile) {
    e2e::TempDir dir;
    int code = -1;
    std::vector<std::string> first = RunBot(dir.path.string(), 2, code);
    ASSERT_EQ(code, 0);
    // Only the level lines on standard output; why the bot stopped goes to the data folder's log.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].rfind("level 1: waves 3/3", 0), 0u) << first[0];
    EXPECT_NE(first[0].find(", win,"), std::string::npos) << first[0];
    EXPECT_EQ(first[1].rfind("level 2:", 0), 0u) << first[1];
    std::ifstream log(dir.path / "roadhold.log");
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(logText.find("stopped: levels"), std::string::npos);

    // A second run goes on where the profile stands, not from level 1.
    std::vector<std::string> second = RunBot(dir.path.string(), 1, code);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(second.empty());
    const bool wonTwo = first[1].find(", win,") != std::string::npos;
    EXPECT_EQ(second[0].rfind(wonTwo ? "level 3:" : "level 2:", 0), 0u) << second[0];
}
