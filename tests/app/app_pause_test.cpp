// Interruptions as a phone has them: going to the background pauses the app for the ad network,
// stills the sound and, in a fight, opens the pause panel, which is still there on return.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_pause.h"
#include "headless_game.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/ui_system.h"
#include "screens/ui_in_game_manager.h"

namespace {

constexpr float kFrame = apptest::HeadlessGame::kFrame;

struct Game : testing::Test {
    apptest::HeadlessGame game{390, 844};

    void SetUp() override {
        ASSERT_TRUE(game.ok());
        ASSERT_TRUE(game.Scene("MainHome"));
    }
    engine::Engine& engine() { return game.engine(); }
    bool RunUntil(const std::function<bool()>& done, double seconds) { return game.RunUntil(done, seconds); }
    void Run(double seconds) { game.Run(seconds); }
    bool PanelOpen() {
        screens::UIInGameManager* hud = screens::UIInGameManager::Recorded();
        return hud && apptest::HeadlessGame::Shown(hud->pausePanel);
    }
    bool SdkPaused() { return engine::MediationSdk::Get(engine()).IsPaused(); }
    bool SoundPaused() { return engine::AudioSystem::Get(engine()).mixer().paused(); }
};

}  // namespace

TEST_F(Game, AFightWaitsUnderItsPausePanelForThePlayerToComeBack) {
    engine().LoadScene("Level_1");
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "Level_1"; }, 5));
    Run(3);
    ASSERT_FALSE(PanelOpen());
    ASSERT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_FALSE(SdkPaused());

    game.pause().SetBackground(true);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_TRUE(SdkPaused());
    EXPECT_TRUE(SoundPaused());
    const int64_t frame = engine().time().frameCount;
    EXPECT_FALSE(game.pause().Frame(kFrame));
    EXPECT_EQ(engine().time().frameCount, frame);

    game.pause().SetBackground(false);
    EXPECT_FALSE(SdkPaused());
    EXPECT_FALSE(SoundPaused());
    const double time = engine().time().time;
    Run(2);
    // Frames run again, but the fight stands still under the panel until the player continues.
    EXPECT_GT(engine().time().frameCount, frame + 60);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(engine().time().time, time);

    ASSERT_TRUE(engine::UiSystem::Of(engine()).Press("UIInGameManager.PressButtonContinue"));
    Run(1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_GT(engine().time().time, time + 0.5);
}

TEST_F(Game, AwayFromAFightOnlyTheAppPauses) {
    game.pause().SetBackground(true);
    EXPECT_TRUE(SdkPaused());
    EXPECT_TRUE(SoundPaused());
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    game.pause().SetBackground(false);
    EXPECT_FALSE(SdkPaused());
    EXPECT_FALSE(SoundPaused());
    // Paused already (the button, a tutorial): nothing changes, and return leaves it so.
    engine().LoadScene("Level_1");
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "Level_1"; }, 5));
    Run(1);
    engine().SetTimeScale(0.0f);
    game.pause().SetBackground(true);
    EXPECT_FALSE(PanelOpen());
    game.pause().SetBackground(false);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
}
