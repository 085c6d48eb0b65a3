/*
 * Builds the engine with the game installed and drives it in one of three ways: by a script, by
 * the demo bot or by a window. Init must succeed before Run, since the run methods use the engine
 * and the first scene it requests. Script and bot runs advance through the shared Frame, while the
 * window front end is handed the engine and reports back when it could not open, in which case the
 * bot takes over.
 */
#include "app/program.h"

#include <fstream>
#include <iostream>

#include "app/app_pause.h"
#include "app/demo_bot.h"
#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/state.h"
#include "app/window_front.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_mixer.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace app {

Program::Program(ProgramOptions options) : options_(std::move(options)) {}

Program::~Program() {
    // Zero means no file sink was added, as when Init failed early or there is no data folder. The
    // sink goes before the members, and so the engine, are destroyed.
    if (logFileSink_ != 0) engine::Log::RemoveSink(logFileSink_);
}

bool Program::Init(std::string& error) {
    engine_ = std::make_unique<engine::Engine>(options_.seed);
    // Capture starts before the game is installed so that log lines from the installation are kept
    // too.
    if (options_.captureLog) StartLogCapture(*engine_);
    engine_->SetScreen({options_.screenWidth, options_.screenHeight});
    scenes::GameOptions game;
    game.dataDir = options_.dataDir;
    game.settingsFile = options_.settingsFile;
    game.contentDir = options_.contentDir;
    game.headless = options_.headless;
    game.checkLayoutsWhileLoading = options_.checkLayoutsWhileLoading;
    if (!scenes::InstallGame(*engine_, game, error)) return false;
    const std::filesystem::path dataFolder = engine::Device::Get(*engine_).dataFolder;
    if (!dataFolder.empty()) logFileSink_ = engine::AddFileSink((dataFolder / "roadhold.log").string());
    if (!options_.recordAudio.empty()) {
        auto recorder = std::make_unique<engine::RecordingMixer>(options_.recordAudio);
        // The plain pointer is taken before the move hands ownership to the audio system. It must
        // not be used once that mixer has been replaced, which is why Run compares it first.
        recorder_ = recorder.get();
        engine::AudioSystem::Get(*engine_).SetMixer(std::move(recorder));
    }
    engine_->LoadScene(scenes::kFirstScene);
    return true;
}

void Program::Frame() {
    // Created on the first frame, so a run in which Frame is not called never builds one.
    if (!pause_) pause_ = std::make_unique<AppPause>(*engine_);
    pause_->Frame(Driver::kFrame);
}

int Program::Run() {
    // A script takes precedence over the bot: with both a script and --autoplay, the script runs.
    const int code = !options_.script.empty()                 ? RunScript()
                     : options_.headless || options_.autoplay ? RunAutoplay()
                                                              : RunWindow();
    // The window's speaker replaces the recorder; only a recorder still in place has a mix.
    if (recorder_ && engine::AudioSystem::Get(*engine_).nullMixer() == recorder_)
        std::cerr << "roadhold: recorded sound: " << recorder_->Summary() << "\n";
    return code;
}

int Program::RunScript() {
    // Set up before the first frame; it writes the picture once the script has ended.
    ScriptScreenshot screenshot(*engine_, options_);
    // Both callbacks refer to this program, so the driver is kept local and ends before it. The
    // second lets the game's own quit end the reading of commands.
    Driver driver([this] { Frame(); }, [this] { return engine_->quitRequested(); });
    RegisterDriverCommands(driver, *engine_);
    if (options_.script == "-") {
        driver.Run(std::cin, std::cout);
    } else {
        std::ifstream in(options_.script);
        if (!in) {
            std::cerr << "roadhold: cannot read script " << options_.script << "\n";
            return 2;
        }
        driver.Run(in, std::cout);
    }
    return screenshot.Finish(engine_->exitCode());
}

int Program::RunAutoplay() {
    DemoBot::Options o;
    o.levels = options_.levels;
    o.toLevel = options_.toLevel;
    o.idle = options_.idle;
    o.tapRate = options_.tapRate;
    o.videos = options_.videos;
    o.seed = options_.seed;
    DemoBot bot(*engine_, o, std::cout);
    // The bot acts after each frame, so it sees the state that frame produced. A quit requested
    // during a frame still gets one last step before the loop ends.
    while (!engine_->quitRequested()) {
        Frame();
        if (!bot.Step()) break;
    }
    engine::Log::Info("demo bot: " + std::to_string(bot.levelsPlayed()) + " levels played, " +
                      std::to_string(bot.wins()) + " won, stopped: " + bot.stopReason());
    // A stalled level means the game stopped making progress: fail loudly for scripts.
    return bot.stopReason() == "stalled" ? 1 : engine_->exitCode();
}

int Program::RunWindow() {
    const int code = RunWindowFrontEnd(*engine_, options_);
    // Any code other than kNoWindow is the result of a real window session and is passed on
    // unchanged.
    if (code != kNoWindow) return code;
    std::cerr << "roadhold: no window could be opened; running the headless demo bot\n";
    return RunAutoplay();
}

}  // namespace app
