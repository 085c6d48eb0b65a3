/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into a list of
 * WindowEvents. Open does all the setup and hands back either a complete window or null. After
 * that the caller takes input with Poll and presents each drawn frame with Swap. The pressed state
 * outlives a single Poll, so a drag can span many frames.
 */
#include "platform/render/window.h"

#include <SDL.h>

namespace engine {

// Flips y about the window's height: in a window 960 high, y 100 from the top becomes 860 from the
// bottom. x is unchanged.
glm::vec2 WindowToScreen(glm::vec2 windowPoint, ScreenSize window) {
    return {windowPoint.x, static_cast<float>(window.height) - windowPoint.y};
}

std::unique_ptr<RenderWindow> RenderWindow::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Made before the SDL window so that each early return below lets the destructor undo what was
    // done so far, including the video subsystem. The failure above returns earlier, with nothing
    // to undo.
    std::unique_ptr<RenderWindow> w(new RenderWindow());
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Records what was granted, not what was asked: it stays false if the driver refuses the swap
    // interval.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

// Undoes Open in reverse order. The null tests cover a window that was only partly opened.
RenderWindow::~RenderWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ScreenSize RenderWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

ScreenSize RenderWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

std::vector<WindowEvent> RenderWindow::Poll() {
    std::vector<WindowEvent> out;
    // Read once, so all pointer positions in this batch are flipped against the same height.
    const ScreenSize s = size();
    auto event = [](WindowEvent::Kind kind, glm::vec2 position = {}, ScreenSize resized = {}) {
        WindowEvent ev;
        ev.kind = kind;
        ev.position = position;
        ev.size = resized;
        return ev;
    };
    auto at = [&](int x, int y) { return WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, s); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.push_back(event(WindowEvent::Kind::Quit));
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) out.push_back(event(WindowEvent::Kind::Quit));
                break;
            case SDL_WINDOWEVENT:
                // data1 and data2 are the new width and height in window units, as size() gives,
                // not device pixels.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    out.push_back(event(WindowEvent::Kind::Resized, {}, {e.window.data1, e.window.data2}));
                else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    out.push_back(event(WindowEvent::Kind::Hidden));
                else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    out.push_back(event(WindowEvent::Kind::Shown));
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pressed_ = true;
                    out.push_back(event(WindowEvent::Kind::PointerDown, at(e.button.x, e.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release counts only after a press seen here, so each PointerUp has a
                // PointerDown before it.
                if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                    pressed_ = false;
                    out.push_back(event(WindowEvent::Kind::PointerUp, at(e.button.x, e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                // Only drags matter: the game has no hover.
                if (pressed_) out.push_back(event(WindowEvent::Kind::PointerMove, at(e.motion.x, e.motion.y)));
                break;
            default:
                break;
        }
    }
    return out;
}

// Shows the back buffer; with vsync on, this may wait for the display's refresh.
void RenderWindow::Swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
