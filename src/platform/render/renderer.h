#pragma once
// Draws an engine's frame with OpenGL 3.3 core: the main camera's view of every shape (lit by one
// sun and the sky), the particles as soft billboards, then the canvases and the ads on top. The
// picture is drawn off screen first, so a screenshot reads exactly what the window shows, shown
// or hidden.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/system.h"

namespace engine {

class Renderer {
public:
    Renderer();
    ~Renderer();  // needs the context it was made in to still be current
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders and builds the shapes in the current context; false with a line in
    // `error` when the context cannot run them or the font is missing.
    bool Init(std::string& error);

    // Draws the engine's current state into a picture of `pixels` (device pixels); the engine's
    // screen size is the layout size, scaled onto those pixels.
    void Draw(Engine& engine, ScreenSize pixels);
    // Copies the last picture onto the window's back buffer.
    void Present();
    // The last picture, 8-bit RGBA with the top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    struct Stats {
        size_t shapes = 0;
        size_t particles = 0;
        size_t canvasItems = 0;
        size_t drawCalls = 0;  // in the last frame
        size_t triangles = 0;  // in the last frame, 3D shapes and particles
        int64_t frames = 0;
    };
    const Stats& stats() const { return stats_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

// The renderer's place in the frame: draws after everything else has run. The front end points
// it at its renderer and clears it before the window goes, since the engine outlives both.
class RenderHook : public System {
public:
    static RenderHook& Of(Engine& engine);  // added on first use

    void Attach(Renderer* renderer, std::function<ScreenSize()> pixels, std::function<void()> present = {});
    void Detach();
    bool attached() const { return renderer_ != nullptr; }

    void Render(Engine& engine) override;

private:
    Renderer* renderer_ = nullptr;
    std::function<ScreenSize()> pixels_;
    std::function<void()> present_;
};

}  // namespace engine
