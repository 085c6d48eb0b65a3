/*
 * Plays the real game from installation to the end of level 1, with no input, and compares the
 * saved result with the state report. The first scene must reach MainHome by itself before the
 * level scene is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/data_controller.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "scenes/game_setup.h"
#include "support/temp_folder.h"

namespace {

// The whole game on a fresh profile: the gunner alone, with no taps and no support weapons,
// must clear level 1.
TEST(LevelOne, FreshProfileWinsWithoutTaps) {
    // Declared outside the inner block so that the engine is gone before the folder that holds its
    // data.
    const testsupport::TempFolder dir("roadhold-level1");
    {
        engine::Engine e;
        std::string error;
        scenes::GameOptions options;
        options.dataDir = dir.path.string();
        ASSERT_TRUE(scenes::InstallGame(e, options, error)) << error;
        ASSERT_TRUE(e.LoadScene(scenes::kFirstScene));
        constexpr float kFrame = 1.0f / 60.0f;
        for (int i = 0; i < 600 && e.activeScene() != "MainHome"; ++i) e.Tick(kFrame);
        ASSERT_EQ(e.activeScene(), "MainHome");
        ASSERT_EQ(data::DataController::GetLevel(), 1);

        ASSERT_TRUE(e.LoadScene("Level_2"));  // level 1 plays in scene (1 mod 4) + 1
        nlohmann::json state;
        // The end of the level shows as a time scale of 0; the bound allows 400 s of game time.
        for (int i = 0; i < 60 * 400 && e.time().timeScale > 0.0f; ++i) e.Tick(kFrame);
        engine::StateReport::Get(e).Collect(state);

        const data::GameResultData result = data::DataController::LoadGameResultData();
        EXPECT_TRUE(result.win);
        EXPECT_EQ(result.level, 1);
        EXPECT_EQ(result.numOfZombiesDead, 9);
        ASSERT_TRUE(state.contains("player"));
        EXPECT_FALSE(state["player"]["dead"].get<bool>());
        EXPECT_EQ(data::DataController::GetLevel(), 2);
    }
}

}  // namespace
