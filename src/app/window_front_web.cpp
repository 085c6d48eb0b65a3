// The browser build's stand-ins for the desktop window front end: the page's main loop
// (web_main.cpp) is the window, and pictures come from the canvas, so script screenshots and the
// off-screen view have nothing to open.
#include "app/window_front.h"

#include <iostream>

#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace app {

glm::u8vec4 Picture::At(glm::vec2 screenPixel) const {
    const int x = static_cast<int>(screenPixel.x);
    const int y = height - 1 - static_cast<int>(screenPixel.y);
    if (screenPixel.x < 0.0f || screenPixel.y < 0.0f || x >= width || y < 0) return {0, 0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

int RunWindowFrontEnd(engine::Engine&, const ProgramOptions&) {
    return kNoWindow;
}

std::unique_ptr<OffscreenView> OffscreenView::Open(engine::Engine&, std::string& error) {
    error = "the page's canvas is the only view";
    return nullptr;
}

OffscreenView::~OffscreenView() = default;

ScriptScreenshot::ScriptScreenshot(engine::Engine&, const ProgramOptions& options) : path_(options.screenshot) {}

ScriptScreenshot::~ScriptScreenshot() = default;

int ScriptScreenshot::Finish(int exitCode) {
    if (path_.empty()) return exitCode;
    std::cerr << "roadhold: --screenshot is for the desktop; read the page's canvas instead\n";
    return 3;
}

}  // namespace app
