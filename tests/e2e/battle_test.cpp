// A level played through the real program: the HUD while the first wave walks in, the unaided
// gunner's win of level 1 with its bookkeeping, the double-bonus video and the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roadhold_run.h"

namespace {

using nlohmann::json;

// The field name is one flat key with the dot inside it, not a path. It must exist in the state,
// since operator[] on a const json does not insert a missing key. The result refers into the
// reply, so the Run has to outlive it.
const json& Ui(const json& state, const std::string& field) {
    return state["ui"][field];
}

}  // namespace

// Replies are matched to script lines by position, so the numbers beside the state commands are
// indexes into run.replies; adding or removing a command shifts every later one. Scene numbers run
// one ahead here: level 1 plays in Level_2 and level 2 in Level_3.
TEST(Battle, FreshGunnerWinsLevelOneAndTheVideoPaysTheBonusAgain) {
    e2e::TempDir dir;
    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"load","scene":"Level_2"})",
            R"({"cmd":"until","scene":"Level_2","timeout":5})",
            R"({"cmd":"state"})",  // 3: waiting for the first wave
            // Level 1's first wave is two Farmers, 1/3 + 20/2 s apart, the first one second in.
            R"({"cmd":"wait","seconds":1.2})",
            R"({"cmd":"state"})",  // 5: one placed
            R"({"cmd":"wait","seconds":10.4})",
            R"({"cmd":"state"})",  // 7: both placed, neither yet in range
            R"({"cmd":"until","ui":"UIInGameManager.endGamePanel","active":true,"timeout":400})",
            R"({"cmd":"state"})",  // 9: the result screen
            R"({"cmd":"ads","rewarded":true,"watch":"complete","seconds":1})",
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonVideo"})",
            R"({"cmd":"until","ui":"UIEndGameManager.pVideoBonus","active":true,"timeout":30})",
            R"({"cmd":"state"})",  // 13: paid twice
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonNext"})",
            R"({"cmd":"until","scene":"Level_3","timeout":10})",
            R"({"cmd":"state"})",  // 16
            R"({"cmd":"quit"})",
        },
        dir.path.string());
    // Both checks are asserts because the rest indexes replies by number. An `until` that timed
    // out also stops the test here, before its stale state can fail in a more confusing way.
    ASSERT_EQ(run.replies.size(), 18u) << run.stderrText;
    for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();

    const json& start = run.replies[3];
    EXPECT_EQ(Ui(start, "UIInGameManager.tStage")["text"], "Stage 1");
    EXPECT_TRUE(start["zombies"].empty()) << start["zombies"].dump();
    EXPECT_EQ(start["time"]["scale"], 1.0);

    const json& first = run.replies[5];
    // This state is taken at 1.2 s, after the first Farmer at 1 s. The second is due about 10.33 s
    // later, at 11.33 s, and the next state comes at 1.2 + 10.4 = 11.6 s.
    ASSERT_EQ(first["zombies"].size(), 1u) << first["zombies"].dump();
    EXPECT_EQ(first["zombies"][0]["kind"], "Farmer");
    EXPECT_FALSE(first["zombies"][0]["attacking"].get<bool>());
    // Progress counts the zombies placed, not those killed: one of two gives 0.5, and 1.0 is
    // reached below with both still walking.
    EXPECT_DOUBLE_EQ(Ui(first, "UIInGameManager.waveProgress")["value"].get<double>(), 0.5);
    EXPECT_EQ(Ui(first, "UIInGameManager.tLevel")["text"], "Lv 1");

    const json& second = run.replies[7];
    EXPECT_EQ(second["zombies"].size(), 2u) << second["zombies"].dump();
    EXPECT_DOUBLE_EQ(Ui(second, "UIInGameManager.waveProgress")["value"].get<double>(), 1.0);
    EXPECT_EQ(Ui(second, "UIInGameManager.tStage")["text"], "Stage 1");

    const json& won = run.replies[9];
    const json& result = won["store"]["key_game_result"];
    EXPECT_TRUE(result["win"].get<bool>()) << result.dump();
    EXPECT_EQ(result["level"], 1);
    EXPECT_EQ(result["bonusGold"], 100);
    // The zombies of the level's three waves; the result screen shows the same sum as "9/9".
    EXPECT_EQ(result["numOfZombiesDead"], 2 + 3 + 4);
    const json& profile = won["store"]["key_user_data"];
    EXPECT_EQ(profile["gold"], 600);
    // The profile moves to level 2 with the win itself, before Next is pressed, while the result
    // record keeps the level that was played.
    EXPECT_EQ(profile["level"], 2);
    EXPECT_EQ(profile["hp"], 225);
    EXPECT_EQ(profile["loseCount"], 0);
    EXPECT_EQ(won["time"]["scale"], 0.0);
    EXPECT_FALSE(won["player"]["dead"].get<bool>());
    EXPECT_EQ(Ui(won, "UIEndGameManager.tLevel")["text"], "Level 1:");
    EXPECT_EQ(Ui(won, "UIEndGameManager.tBonusGold")["text"], "100");
    EXPECT_EQ(Ui(won, "UIEndGameManager.tZombiesDead")["text"], "9/9");
    // A win offers Next, Home and the video but no replay. The bonus panel stays hidden until the
    // video has paid.
    EXPECT_TRUE(Ui(won, "UIEndGameManager.bNext")["active"].get<bool>());
    EXPECT_TRUE(Ui(won, "UIEndGameManager.bVideo")["active"].get<bool>());
    EXPECT_FALSE(Ui(won, "UIEndGameManager.bReplay")["active"].get<bool>());
    EXPECT_TRUE(Ui(won, "UIEndGameManager.bHome")["active"].get<bool>());
    EXPECT_FALSE(Ui(won, "UIEndGameManager.pVideoBonus")["active"].get<bool>());

    const json& paid = run.replies[13];
    // The video adds the 100 bonus gold a second time, 600 + 100 = 700, and leaves the level as it
    // was.
    EXPECT_EQ(paid["store"]["key_user_data"]["gold"], 700);
    EXPECT_EQ(paid["store"]["key_user_data"]["level"], 2);
    EXPECT_EQ(Ui(paid, "UIEndGameManager.tVideoBonus")["text"], "100");
    // The button goes away once the video has paid, so the screen no longer offers the bonus.
    EXPECT_FALSE(Ui(paid, "UIEndGameManager.bVideo")["active"].get<bool>());
    // The video closes with the game still stopped behind the screen.
    EXPECT_EQ(paid["time"]["scale"], 0.0);

    // The new scene starts with the clock running again, although the result screen left the scale
    // at 0, and the gold from the video carries over.
    const json& next = run.replies[16];
    EXPECT_EQ(next["scene"], "Level_3");
    EXPECT_EQ(next["time"]["scale"], 1.0);
    EXPECT_EQ(next["battle"]["level"], 2);
    EXPECT_EQ(next["store"]["key_user_data"]["gold"], 700);
    EXPECT_EQ(Ui(next, "UIInGameManager.tStage")["text"], "Stage 1");
}

// Same win as above, but the ad is closed early. The script waits a fixed 3 s, longer than the 1 s
// ad, because the bonus panel is expected to stay closed and an `until` on it would only time out.
TEST(Battle, TheBonusVideoClosedEarlyPaysNothingAndStaysOffered) {
    e2e::TempDir dir;
    e2e::Run run = e2e::RunRoadhold(
        {
            R"({"cmd":"until","scene":"MainHome","timeout":10})",
            R"({"cmd":"load","scene":"Level_2"})",
            R"({"cmd":"until","ui":"UIInGameManager.endGamePanel","active":true,"timeout":400})",
            R"({"cmd":"ads","rewarded":true,"watch":"close_early","seconds":1})",
            R"({"cmd":"press","button":"UIEndGameManager.PressButtonVideo"})",
            R"({"cmd":"wait","seconds":3})",
            R"({"cmd":"state"})",
            R"({"cmd":"quit"})",
        },
        dir.path.string());
    ASSERT_EQ(run.replies.size(), 8u) << run.stderrText;
    for (const json& r : run.replies) ASSERT_TRUE(r.value("ok", false)) << r.dump();
    const json& s = run.replies[6];
    // 600 is the gold of the win alone; a paid video would have made it 700.
    EXPECT_EQ(s["store"]["key_user_data"]["gold"], 600);
    EXPECT_TRUE(Ui(s, "UIEndGameManager.bVideo")["active"].get<bool>());
    EXPECT_FALSE(Ui(s, "UIEndGameManager.pVideoBonus")["active"].get<bool>());
}
