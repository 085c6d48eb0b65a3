// The browser build's stand-ins for the desktop window front end: the page's main loop
// (web_main.cpp) is the window, and pictures come from the canvas, so script screenshots and the
// off-screen view have nothing to open.
#include "app/window_front.h"

#include <iostream>

#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace app {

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
