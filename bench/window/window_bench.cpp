// Frame time of the window build during a big wave: the game as the program builds it, a level
// with 100 zombies walking at the gunner while both cannons and the air strike fire, each frame
// ticked, drawn and swapped in a 540x960 window. Reports the median and 95th percentile frame.
// Run it under a display (xvfb-run for Mesa's software renderer); without one it skips and says so.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/steady_wave.h"
#include "battle/in_game_manager.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "scenes/art.h"
#include "support/temp_folder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The program in a temporary data folder; the folder goes with it.
class Game {
public:
    Game() {
        app::ProgramOptions options;
        options.dataDir = folder_.path.string();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        program_ = std::make_unique<app::Program>(options);
        ok_ = program_->Init(error_);
    }
    ~Game() { program_.reset(); }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    engine::Engine& engine() { return program_->engine(); }

private:
    testsupport::TempFolder folder_{"roadhold-window"};  // goes last, after what writes in it
    std::unique_ptr<app::Program> program_;
    std::string error_;
    bool ok_ = false;
};

// Through the loading scene to the home screen, then into the level as Play would.
bool EnterLevel(engine::Engine& e, const std::string& scene) {
    for (int i = 0; i < 600 && e.activeScene() != "MainHome"; ++i) e.Tick(kFrame);
    if (e.activeScene() != "MainHome") return false;
    e.LoadScene(scene);
    e.Tick(kFrame);
    e.Tick(kFrame);
    return e.activeScene() == scene;
}

void BM_WindowFrame(benchmark::State& state) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    engine::Engine& e = game.engine();
    engine::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.vsync = false;  // the frame's own cost, not the display's rate
    std::string error;
    std::unique_ptr<engine::RenderWindow> window = engine::RenderWindow::Open(wo, error);
    if (!window) {
        state.SkipWithError(("skipped: no display to draw on (" + error + "); run under xvfb-run").c_str());
        return;
    }
    engine::Renderer renderer;
    if (!renderer.Init(error)) {
        state.SkipWithError(("skipped: " + error).c_str());
        return;
    }
    scenes::InstallArt(e);
    e.SetScreen(window->size());
    const int zombies = static_cast<int>(state.range(0));
    if (!EnterLevel(e, "Level_1") || !app::SpawnSteadyWave(e, zombies)) {
        state.SkipWithError("the level or its wave could not be set up");
        return;
    }
    // Drawn by hand after each tick, as the render hook would, so each part is timed on its own.
    battle::InGameManager* manager = battle::InGameManager::Recorded();
    std::vector<double> frames;  // each whole frame [Units: ms]
    auto frame = [&](double* tick, double* draw, double* swap) {
        const Clock::time_point t0 = Clock::now();
        // The supports fire again as soon as each period ends, so every frame has shells and rockets.
        manager->StartActiveCanon();
        manager->StartActiveAirCraft();
        e.Tick(kFrame);
        const Clock::time_point t1 = Clock::now();
        renderer.Draw(e, window->drawableSize());
        renderer.Present();
        const Clock::time_point t2 = Clock::now();
        window->Swap();
        window->Poll();
        const Clock::time_point t3 = Clock::now();
        if (!tick) return;
        *tick += Ms(t1 - t0);
        *draw += Ms(t2 - t1);
        *swap += Ms(t3 - t2);
        frames.push_back(Ms(t3 - t0));
    };
    for (int i = 0; i < 60; ++i) frame(nullptr, nullptr, nullptr);  // the crowd on its way, caches full
    frames.clear();

    double tick = 0, draw = 0, swap = 0;
    for (auto _ : state) frame(&tick, &draw, &swap);
    const double count = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters["tick_ms"] = tick / count;
    state.counters["draw_ms"] = draw / count;
    state.counters["swap_ms"] = swap / count;
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames.empty() ? 0.0 : frames[static_cast<size_t>(q * static_cast<double>(frames.size() - 1))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["zombies_out"] = static_cast<double>(engine::Pools::Get(e).SpawnedCount("Zombies"));
    state.counters["shapes"] = static_cast<double>(renderer.stats().shapes);
    state.counters["particles"] = static_cast<double>(renderer.stats().particles);
    state.counters["draw_calls"] = static_cast<double>(renderer.stats().drawCalls);
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}
BENCHMARK(BM_WindowFrame)
    ->Arg(100)
    ->ArgName("zombies")
    ->Iterations(600)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
