#pragma once
// The roadhold program: one engine with the game installed, run by the window, the automation
// driver or the demo bot.
#include <cstdint>
#include <memory>
#include <string>

#include "app/demo_bot.h"
#include "platform/core/engine.h"
#include "scenes/game_setup.h"

namespace app {

class AppPause;
}  // namespace app
namespace engine {
class RecordingMixer;
}  // namespace engine
namespace app {

struct ProgramOptions {
    bool headless = false;
    bool autoplay = false;
    int levels = 0;               // 0: until the end of the table
    int toLevel = 0;              // the bot stops once this level is won (0: the end of the table)
    bool idle = false;            // the bot leaves the battle to the gunner alone (balance checks)
    double tapRate = 3;           // the bot's taps per second on zombies
    Videos videos = Videos::All;  // the rewarded videos the bot takes
    bool balance = false;         // plays the campaign at several skills and writes the table
    int seeds = 0;                // balance: seeds 0 to N-1 (0: the default)
    int jobs = 0;                 // balance: runs at once (0: one per core)
    std::string dataDir;
    std::string settingsFile;
    std::string contentDir;
    std::string script;       // a file, or "-" for standard input
    std::string screenshot;   // PNG written after the script (window build)
    std::string recordAudio;  // WAV of the game's mix (headless), its peak on standard error
    uint64_t seed = 1;
    int screenWidth = 1080;
    int screenHeight = 1920;
    bool screenGiven = false;
    bool verbose = false;                   // every log line on the terminal
    bool captureLog = false;                // keep the log lines for the driver's `state`, from the engine's start
    bool checkLayoutsWhileLoading = false;  // scenes::GameOptions
};

class Program {
public:
    explicit Program(ProgramOptions options);
    ~Program();

    // False with one line in `error` when the game cannot start (broken content or settings).
    bool Init(std::string& error);
    int Run();

    engine::Engine& engine() { return *engine_; }
    // One headless frame of 1/60 s; while a full-screen ad covers the game only the ad runs.
    void Frame();

private:
    int RunScript();
    int RunAutoplay();
    int RunWindow();

    ProgramOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    int logFileSink_ = 0;                         // roadhold.log in the data folder, closed with the program
    engine::RecordingMixer* recorder_ = nullptr;  // the engine's mixer with --record-audio
    std::unique_ptr<AppPause> pause_;
};

}  // namespace app
