/*
 * Checks how a level ends: what a win or a death saves to the progress store, when the end panel
 * opens, and which levels show a tutorial. Each test builds a battle over its own wave table, runs
 * it frame by frame and kills zombies directly instead of shooting them. Outcomes are read from
 * the saved data, the recording HUD and the engine's time scale.
 */
#include "battle/air_craft_controller.h"
#include "battle/canon_controller.h"
#include "flow_fixture.h"
#include "platform/core/camera.h"
#include "platform/input/input.h"

using namespace flowtest;

TEST_F(FlowTest, TwoWavesWonSaveTheResultAndPayTheBonusOnce) {
    BuildBattle(1, {Wave(1, {5}), Wave(2, {3, 5})});
    ASSERT_EQ(hud_->stages, std::vector<std::string>{"Stage 1"});
    EXPECT_EQ(manager_->GetTotalZombieOfLevel(), 13);
    RunFor(0.9f);
    EXPECT_TRUE(Zombies().empty());  // the first wave waits one second
    ClearLevel();
    ASSERT_TRUE(manager_->ending());
    EXPECT_EQ(hud_->stages, (std::vector<std::string>{"Stage 1", "Stage 2"}));
    // The result and the reward are already saved when the ending starts, about a second before
    // the panel opens. The kill count is 5 + 3 + 5 = 13.
    const data::GameResultData result = data::DataController::LoadGameResultData();
    EXPECT_EQ(result, data::GameResultData(1, data::DataController::GetBonusGold(1), 13, true));
    data::UserData u = data::DataController::LoadUserData();
    EXPECT_EQ(u.gold, 500 + data::DataController::GetBonusGold(1));
    EXPECT_EQ(u.level, 2);
    EXPECT_EQ(u.hp, 225);
    EXPECT_EQ(hud_->endPanels, 0);
    RunFor(1.05f);
    EXPECT_EQ(hud_->endPanels, 1);
    EXPECT_FLOAT_EQ(engine_->time().timeScale, 0.0f);
    // The time scale is 0 by now, so these frames check that a stopped game pays nothing more:
    // gold stays at 500 plus one bonus.
    RunFor(3.0f);
    EXPECT_EQ(data::DataController::LoadUserData().gold, 500 + data::DataController::GetBonusGold(1));
}

TEST_F(FlowTest, TheLevelEndsOnceWhicheverComesFirst) {
    {
        SCOPED_TRACE("death, then the last kill");
        BuildBattle(3, {Wave(1, {1})});
        RunFor(1.1f);
        manager_->PlayerDead(true);
        // The death has already closed the level, so this kill must neither count nor turn the
        // loss into a win: the saved result keeps 0 kills.
        KillAll();
        RunFor(2.0f);
        EXPECT_EQ(data::DataController::LoadGameResultData(), data::GameResultData(3, 0, 0, false));
        const data::UserData u = data::DataController::LoadUserData();
        EXPECT_EQ(u.level, 3);
        EXPECT_EQ(u.gold, 500);
        EXPECT_EQ(u.hp, 200);
        EXPECT_EQ(hud_->endPanels, 1);
    }
}

TEST_F(FlowTest, DeathDuringTheWinSequenceKeepsTheWin) {
    BuildBattle(3, {Wave(1, {1})});
    RunFor(1.1f);
    KillAll();
    ASSERT_TRUE(manager_->ending());
    manager_->PlayerDead(true);
    manager_->PlayerDead(true);
    RunFor(2.0f);
    EXPECT_TRUE(data::DataController::LoadGameResultData().win);
    EXPECT_EQ(data::DataController::LoadUserData().level, 4);
    EXPECT_EQ(hud_->endPanels, 1);
}

TEST_F(FlowTest, TutorialsFollowTheSecondClearedWaveOfLevelsTwoAndThree) {
    struct Case {
        int level, waves, lv2, lv3;
    };
    const Case cases[] = {{1, 3, 0, 0}, {2, 3, 1, 0}, {3, 3, 0, 1}, {4, 3, 0, 0}, {2, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", waves " + std::to_string(c.waves));
        NewEngine();
        std::vector<data::waveSheet> waves;
        for (int w = 0; w < c.waves; ++w) waves.push_back(Wave(w + 1, {1}));
        BuildBattle(c.level, waves);
        // Two rounds clear two waves. In a three-wave case the third is left alive, so the level
        // cannot end and only a tutorial can stop the clock.
        for (int k = 0; k < 2; ++k) {
            RunFor(1.5f);
            KillAll();
        }
        RunFor(9.0f);
        EXPECT_EQ(hud_->lv2 + hud_->lv3, 0) << "not before 10 s";
        RunFor(2.0f);
        EXPECT_EQ(hud_->lv2, c.lv2);
        EXPECT_EQ(hud_->lv3, c.lv3);
        // A two-wave level is won by then, which pauses too.
        const bool paused = c.lv2 + c.lv3 > 0 || c.waves == 2;
        EXPECT_EQ(engine_->time().timeScale == 0.0f, paused);
    }
}
