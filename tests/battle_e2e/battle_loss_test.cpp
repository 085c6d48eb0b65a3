// A level lost through the real program: a one-hit-point gunner against a strong level. The
// profile is prepared in the data folder's store between two runs of the game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profile_edit.h"
#include "roadhold_run.h"

namespace {

using e2e::EditProfile;
using nlohmann::json;

const json& Ui(const json& state, const std::string& field) {
    return state["ui"][field];
}

}  // namespace

TEST(BattleLoss, AOneHitPointGunnerLosesAStrongLevelAndKeepsHisProfile) {
    e2e::TempDir dir;
    // The first run builds the profile.
    e2e::Run first = e2e::RunRoadhold({R"({"cmd":"until","scene":"MainHome","timeout":10})", R"({"cmd":"quit"})"},
                                      dir.path.string());
    ASSERT_EQ(first.replies.size(), 2u) << first.stderrText;
    ASSERT_TRUE(first.replies[0].value("ok", false)) << first.replies[0].dump();

    // Level 40 opens with 27 zombies of every kind, scaled four steps up.
    ASSERT_TRUE(EditProfile(dir.path.string(), [](json& p) {
        p["level"] = 40;
        p["hp"] = 1;
    }));

    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"state"})",
            R"({"cmd":"press","button":"UIHomeManager.PressButtonPlay"})",
            // Level 40 plays in the first road look: (40 mod 4) + 1.
            R"({"cmd":"until","scene":"Level_1","timeout":5})",
            R"({"cmd":"until","ui":"UIInGameManager.endGamePanel","active":true,"timeout":400})",
            R"({"cmd":"state"})",
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonReplay"})",
            // The same scene again, loaded once the interstitial over the game has closed.
            R"({"cmd":"wait","seconds":4})",
            R"({"cmd":"until","scene":"Level_1","timeout":5})",
            R"({"cmd":"frames","count":2})",
            R"({"cmd":"state"})",
            R"({"cmd":"quit"})",
        },
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 12u) << run.stderrText;
    for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();

    const json before = run.replies[1]["store"]["key_user_data"];
    ASSERT_EQ(before["level"], 40);
    ASSERT_EQ(before["hp"], 1);

    const json& lost = run.replies[5];
    const json& result = lost["store"]["key_game_result"];
    EXPECT_FALSE(result["win"].get<bool>()) << result.dump();
    EXPECT_EQ(result["level"], 40);
    EXPECT_EQ(result["bonusGold"], 0);
    EXPECT_LT(result["numOfZombiesDead"].get<int>(), lost["battle"]["total"].get<int>());
    const json& after = lost["store"]["key_user_data"];
    EXPECT_EQ(after["gold"], before["gold"]);
    EXPECT_EQ(after["level"], 40);
    EXPECT_EQ(after["hp"], 1);
    // The screen counts the defeat when it is shown; a first defeat with the first gun at its
    // first level points to the gun upgrade.
    EXPECT_EQ(after["loseCount"], 1);
    EXPECT_TRUE(Ui(lost, "UIEndGameManager.iHandHome")["active"].get<bool>());
    EXPECT_EQ(lost["player"]["hp"], 0);
    EXPECT_TRUE(lost["player"]["dead"].get<bool>());
    EXPECT_EQ(lost["time"]["scale"], 0.0);
    EXPECT_TRUE(Ui(lost, "UIEndGameManager.bReplay")["active"].get<bool>());
    EXPECT_FALSE(Ui(lost, "UIEndGameManager.bNext")["active"].get<bool>());
    EXPECT_FALSE(Ui(lost, "UIEndGameManager.bVideo")["active"].get<bool>());
    EXPECT_EQ(Ui(lost, "UIEndGameManager.tLevel")["text"], "Level 40:");
    EXPECT_EQ(Ui(lost, "UIEndGameManager.tBonusGold")["text"], "0");

    // Zombies go on hitting the fallen gunner until the panel shows: still one ending, a loss.
    int defeats = 0, victories = 0;
    for (const json& line : lost["log"]) {
        defeats += line["text"] == "Deffet";
        victories += line["text"] == "Victory";
    }
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(victories, 0);

    const json& replay = run.replies[10];
    EXPECT_EQ(replay["time"]["scale"], 1.0);
    EXPECT_EQ(replay["battle"]["level"], 40);
    EXPECT_EQ(replay["player"]["hp"], 1);
    EXPECT_FALSE(replay["player"]["dead"].get<bool>());
}
