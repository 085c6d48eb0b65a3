#pragma once
// Everything the game adds to an engine before its first frame: facilities, content, templates,
// scenes and the reporters that tools read. The window and the headless program share it.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct GameOptions {
    std::string dataDir;       // empty: the XDG data folder
    std::string settingsFile;  // empty: content/settings.json only
    std::string contentDir;    // empty: the built-in content folder
    bool headless = true;
    // The layouts are checked in a frame of the loading bar instead of before the first frame,
    // and a broken one stops the game there (the browser, whose layouts are the build's own).
    bool checkLayoutsWhileLoading = false;
};

// False, with one line in `error`, when the content or settings cannot be used.
bool InstallGame(engine::Engine& engine, const GameOptions& options, std::string& error);

// The first scene of the game.
inline constexpr const char* kFirstScene = "Loading";

}  // namespace scenes
