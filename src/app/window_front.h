#pragma once
// The window front end: the game in a real window, played with the mouse (or a finger), with
// sound, at the display's rate; and the pictures of script runs (--screenshot).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/program.h"

namespace engine {
class Engine;
class RenderWindow;
class Renderer;
}  // namespace engine

namespace app {

// RunWindowFrontEnd's answer when no window could be opened (no display, no OpenGL 3.3): the
// caller may fall back to the headless demo bot.
inline constexpr int kNoWindow = -1;

// Opens the window at the options' screen size and runs real-time frames until the window is
// closed, Escape is pressed or the game quits; answers the game's exit code.
int RunWindowFrontEnd(engine::Engine& engine, const ProgramOptions& options);

// One drawn frame: 8-bit RGBA, top row first, in device pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The colour at a screen pixel (origin bottom-left, y up, as the engine counts); alpha 0 when
    // the point lies outside.
    glm::u8vec4 At(glm::vec2 screenPixel) const;
};

// A hidden window that draws the engine's state on request: screenshots of script runs and the
// screenshot tests.
class OffscreenView {
public:
    // Null, with one line in `error`, when no window or renderer can be made.
    static std::unique_ptr<OffscreenView> Open(engine::Engine& engine, std::string& error);
    ~OffscreenView();
    OffscreenView(const OffscreenView&) = delete;
    OffscreenView& operator=(const OffscreenView&) = delete;

    // Draws the current state at the engine's screen size and reads it back.
    bool Capture(Picture& picture);
    const engine::Renderer& renderer() const { return *renderer_; }

private:
    OffscreenView(engine::Engine& engine, std::unique_ptr<engine::RenderWindow> window,
                  std::unique_ptr<engine::Renderer> renderer);
    engine::Engine& engine_;
    std::unique_ptr<engine::RenderWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
};

// `--script FILE --screenshot OUT.png`: made before the script's first frame, it opens the view
// (when a screenshot is asked for); Finish writes the frame after the script.
class ScriptScreenshot {
public:
    ScriptScreenshot(engine::Engine& engine, const ProgramOptions& options);
    ~ScriptScreenshot();
    // `exitCode` when there is nothing to write or the picture was written; 3 (with a line on
    // standard error) when it could not be made.
    int Finish(int exitCode);

private:
    std::string path_;
    std::string error_;
    std::unique_ptr<OffscreenView> view_;
};

}  // namespace app
