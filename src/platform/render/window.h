#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, and its events turned into
// screen terms (pixels with the origin at the bottom-left, y up; the window's size is the
// screen's size).
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Roadhold";
    int width = 540;
    int height = 960;
    bool hidden = false;  // for screenshots: drawn, never shown
    bool vsync = true;
};

struct WindowEvent {
    // Hidden: minimised or focus lost; Shown: back in front with focus.
    enum class Kind { Quit, Resized, PointerDown, PointerMove, PointerUp, Hidden, Shown };
    Kind kind = Kind::Quit;
    glm::vec2 position{0.0f};  // pointer events [Units: screen pixels]
    ScreenSize size;           // Resized
};

// Window coordinates (origin top-left, y down) to screen pixels (origin bottom-left, y up).
glm::vec2 WindowToScreen(glm::vec2 windowPoint, ScreenSize window);

class RenderWindow {
public:
    // Null, with one line in `error`, when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<RenderWindow> Open(const WindowOptions& options, std::string& error);
    ~RenderWindow();
    RenderWindow(const RenderWindow&) = delete;
    RenderWindow& operator=(const RenderWindow&) = delete;

    ScreenSize size() const;          // in screen pixels (window units)
    ScreenSize drawableSize() const;  // in device pixels (larger on high-density displays)
    bool vsync() const { return vsync_; }

    // Everything that happened since the last call. A touch arrives as the mouse SDL makes of it,
    // so one finger plays like the mouse.
    std::vector<WindowEvent> Poll();
    void Swap();

private:
    RenderWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool vsync_ = false;
    bool pressed_ = false;
};

}  // namespace engine
