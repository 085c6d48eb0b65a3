// Interruptions as a phone has them: going to the background pauses the app for the ad network,
// stills the sound and, in a fight, opens the pause panel, which is still there on return.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/app_pause.h"
#include "app/program.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/ui_system.h"
#include "screens/ui_in_game_manager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Game : testing::Test {
    std::filesystem::path folder;
    std::unique_ptr<app::Program> program;
    std::unique_ptr<app::AppPause> pause;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-pause-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder = pattern;
        app::ProgramOptions o;
        o.headless = true;
        o.dataDir = folder.string();
        o.screenWidth = 390;
        o.screenHeight = 844;
        program = std::make_unique<app::Program>(o);
        std::string error;
        ASSERT_TRUE(program->Init(error)) << error;
        pause = std::make_unique<app::AppPause>(engine());
        ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "MainHome"; }, 10));
    }
    void TearDown() override {
        pause.reset();
        program.reset();
        std::filesystem::remove_all(folder);
    }
    engine::Engine& engine() { return program->engine(); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            if (done()) return true;
            pause->Frame(kFrame);
        }
        return done();
    }
    void Run(double seconds) {
        for (int i = 0; i < seconds / kFrame; ++i) pause->Frame(kFrame);
    }
    bool PanelOpen() {
        screens::UIInGameManager* hud = screens::UIInGameManager::Recorded();
        return hud && hud->pausePanel.get() && hud->pausePanel.get()->activeInHierarchy();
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

    pause->SetBackground(true);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    EXPECT_TRUE(SdkPaused());
    EXPECT_TRUE(SoundPaused());
    const int64_t frame = engine().time().frameCount;
    EXPECT_FALSE(pause->Frame(kFrame));
    EXPECT_EQ(engine().time().frameCount, frame);

    pause->SetBackground(false);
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
    pause->SetBackground(true);
    EXPECT_TRUE(SdkPaused());
    EXPECT_TRUE(SoundPaused());
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    pause->SetBackground(false);
    EXPECT_FALSE(SdkPaused());
    EXPECT_FALSE(SoundPaused());
    // Paused already (the button, a tutorial): nothing changes, and return leaves it so.
    engine().LoadScene("Level_1");
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "Level_1"; }, 5));
    Run(1);
    engine().SetTimeScale(0.0f);
    pause->SetBackground(true);
    EXPECT_FALSE(PanelOpen());
    pause->SetBackground(false);
    EXPECT_EQ(engine().time().timeScale, 0.0f);
}
