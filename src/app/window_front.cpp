/*
 * Runs the game in a desktop window and draws single frames off screen for script screenshots. The
 * windowed path opens a window and a renderer, gives the engine its drawing callbacks through the
 * render hook, then loops: handle events, advance one frame through AppPause, and sleep when
 * nothing else paced the pass. OffscreenView pairs a hidden window with its own renderer, and
 * ScriptScreenshot wraps that view, keeping an opening error until Finish reports it. In both
 * paths art is installed first and the window opens before the renderer is initialised.
 */
#include "app/window_front.h"

#include "app/app_pause.h"
#include "app/pointer_router.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/audio/sdl_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/png_writer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/layout.h"
#include "scenes/art.h"

namespace app {
namespace {

constexpr double kFallbackFrame = 1.0 / 60.0;  // [Units: s] when the display gives no vsync

void InstallSound(engine::Engine& engine) {
    // No device: the recording mixer stays and the game runs silent.
    if (auto mixer = engine::SdlMixer::Open()) engine::AudioSystem::Get(engine).SetMixer(std::move(mixer));
}

// With the recording mixer still in place there is no device to close, so it is kept.
void RemoveSound(engine::Engine& engine) {
    // The device closes before the window's SDL goes.
    if (!engine::AudioSystem::Get(engine).nullMixer())
        engine::AudioSystem::Get(engine).SetMixer(std::make_unique<engine::NullMixer>());
}

}  // namespace

int RunWindowFrontEnd(engine::Engine& engine, const ProgramOptions& options) {
    scenes::InstallArt(engine);
    engine::WindowOptions wo;
    wo.width = options.screenWidth;
    wo.height = options.screenHeight;
    std::string error;
    std::unique_ptr<engine::RenderWindow> window = engine::RenderWindow::Open(wo, error);
    if (!window) {
        std::cerr << "roadhold: " << error << "\n";
        return kNoWindow;
    }
    // Declared after the window so that it is destroyed first, on the early return below as well.
    engine::Renderer renderer;
    if (!renderer.Init(error)) {
        std::cerr << "roadhold: " << error << "\n";
        return kNoWindow;
    }
    // The engine counts in the window's size, while the hook below draws at the drawable size; on
    // high-density displays the two can differ.
    engine.SetScreen(window->size());
    InstallSound(engine);
    engine::RenderHook& hook = engine::RenderHook::Of(engine);
    // Both callbacks capture locals by reference, so the hook must not outlive this function's
    // frame: see the Detach after the loop.
    hook.Attach(
        &renderer, [&] { return window->drawableSize(); },
        [&] {
            renderer.Present();
            window->Swap();
        });

    PointerRouter pointer;
    AppPause pause(engine);
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point layoutsLooked = last;
    while (!engine.quitRequested()) {
        // A layout file saved while the game runs rebuilds the screen, so it can be tuned live.
        if (last - layoutsLooked > std::chrono::milliseconds(500)) {
            // Moved on even when no layout changed, so the files are looked at no more than about
            // twice a second.
            layoutsLooked = last;
            if (engine::ui::LayoutWatch::Changed()) engine.LoadScene(engine.activeScene());
        }
        for (const engine::WindowEvent& e : window->Poll()) {
            if (e.kind == engine::WindowEvent::Kind::Quit)
                engine.RequestQuit(0);
            else if (e.kind == engine::WindowEvent::Kind::Resized)
                engine.SetScreen(window->size());
            else if (e.kind == engine::WindowEvent::Kind::Hidden)
                pause.SetBackground(true);
            else if (e.kind == engine::WindowEvent::Kind::Shown)
                pause.SetBackground(false);
            else
                pointer.Handle(engine, e);
        }
        // A quit found among the events ends the loop before another frame runs, though the rest
        // of that batch has been handled.
        if (engine.quitRequested()) break;
        const Clock::time_point now = Clock::now();
        const bool ran = pause.Frame(std::chrono::duration<float>(now - last).count());
        // Moves on in paused passes too, so time spent paused does not pile up into one huge step
        // on return.
        last = now;
        // Behind an ad the game stands still, but the ad over it is still drawn.
        if (!ran && pause.covered() && !pause.background()) hook.Render(engine);
        // Without a frame or vsync nothing holds the loop back, and it would spin. The deadline
        // counts from the start of the pass: 6 ms of work leaves about 10.7 ms of sleep, and a
        // pass longer than 16.7 ms does not sleep.
        if (!ran || !window->vsync())
            std::this_thread::sleep_until(now + std::chrono::duration<double>(kFallbackFrame));
    }
    // Must come before the renderer and window go out of scope, since the callbacks refer to them.
    hook.Detach();
    RemoveSound(engine);
    return engine.exitCode();
}

std::unique_ptr<OffscreenView> OffscreenView::Open(engine::Engine& engine, std::string& error) {
    scenes::InstallArt(engine);
    engine::WindowOptions wo;
    wo.hidden = true;
    wo.vsync = false;
    // The window only holds the context: the picture is drawn off screen at the engine's size.
    wo.width = 64;
    wo.height = 64;
    std::unique_ptr<engine::RenderWindow> window = engine::RenderWindow::Open(wo, error);
    if (!window) return nullptr;
    auto renderer = std::make_unique<engine::Renderer>();
    if (!renderer->Init(error)) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OffscreenView>(new OffscreenView(engine, std::move(window), std::move(renderer)));
}

OffscreenView::OffscreenView(engine::Engine& engine, std::unique_ptr<engine::RenderWindow> window,
                             std::unique_ptr<engine::Renderer> renderer)
    : engine_(engine), window_(std::move(window)), renderer_(std::move(renderer)) {}

OffscreenView::~OffscreenView() {
    renderer_.reset();  // its objects go while their context is still current
    window_.reset();
}

bool OffscreenView::Capture(Picture& picture) {
    renderer_->Draw(engine_, engine_.screen());
    return renderer_->ReadPixels(picture.rgba, picture.width, picture.height);
}

ScriptScreenshot::ScriptScreenshot(engine::Engine& engine, const ProgramOptions& options) : path_(options.screenshot) {
    if (path_.empty()) return;
    // A failure here does not stop the script: the null view and the message wait for Finish.
    view_ = OffscreenView::Open(engine, error_);
}

ScriptScreenshot::~ScriptScreenshot() = default;

int ScriptScreenshot::Finish(int exitCode) {
    if (path_.empty()) return exitCode;
    Picture picture;
    if (!view_) {
        std::cerr << "roadhold: --screenshot needs a display: " << error_ << "\n";
        // A picture that was asked for and not made replaces the script's own exit code, even a
        // failing one.
        return 3;
    }
    std::string error;
    // When Capture fails, WritePng is not called and `error` stays empty, which is what selects
    // the fallback message below.
    if (!view_->Capture(picture) || !engine::WritePng(path_, picture.width, picture.height, picture.rgba, error)) {
        std::cerr << "roadhold: " << (error.empty() ? "the frame could not be read" : error) << "\n";
        return 3;
    }
    return exitCode;
}

}  // namespace app
