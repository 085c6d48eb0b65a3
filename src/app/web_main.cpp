// roadhold in the browser: the game on the page's canvas at the display's rate, with the
// automation driver as globalThis.roadhold.command (tools/web/page/index.html wraps
// roadhold_command in a Promise). The page passes its options as arguments:
//   --settings FILE   a settings file the page wrote (over content/settings.json)
//   --seed N          seed of the random source
//   --driven          the clock stands still between driver commands, as in a desktop script run
#include <emscripten.h>
#include <emscripten/heap.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_pause.h"
#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/pointer_router.h"
#include "app/program.h"
#include "app/state.h"
#include "app/steady_wave.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/web_audio_mixer.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/screen_insets.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect_transform.h"
#include "scenes/art.h"
#include "scenes/level_feedback.h"

namespace {

struct WebGame {
    std::unique_ptr<app::Program> program;
    std::unique_ptr<engine::RenderWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<app::Driver> driver;
    std::unique_ptr<app::AppPause> pause;
    app::PointerRouter pointer;
    bool driven = false;
    bool benchSupports = false;  // the frame figure keeps both supports firing
    double last = 0.0;           // [Units: ms] page time of the last real-time frame
    std::string reply;           // the last driver reply, read by the page before the next command
};

WebGame& Game() {
    static WebGame game;
    return game;
}

void AttachRenderer(WebGame& g) {
    engine::RenderHook::Of(g.program->engine())
        .Attach(
            g.renderer.get(), [&g] { return g.window->drawableSize(); },
            [&g] {
                g.renderer->Present();
                g.window->Swap();
            });
}

void Frame() {
    WebGame& g = Game();
    engine::Engine& engine = g.program->engine();
    for (const engine::WindowEvent& e : g.window->Poll()) {
        if (e.kind == engine::WindowEvent::Kind::Resized)
            engine.SetScreen(g.window->size());
        else
            g.pointer.Handle(engine, e);
    }
    const double now = emscripten_get_now();
    const float dt = static_cast<float>((now - g.last) / 1000.0);
    g.last = now;
    if (g.driven) {
        // The picture still follows the page; only the game's clock waits for the driver.
        g.renderer->Draw(engine, g.window->drawableSize());
        g.renderer->Present();
        return;
    }
    if (g.benchSupports) app::KeepSupportsFiring(engine);
    // Hidden, frozen or turned sideways: the game waits, as when a desktop window loses focus.
    g.pause->Frame(dt);
}

}  // namespace

extern "C" {

// One driver command as a JSON line; answers the reply line, valid until the next call. Its
// frames are fixed 1/60 s steps, not drawn (as the desktop driver runs them), so a long wait
// takes as long as the game needs rather than as long as the picture.
EMSCRIPTEN_KEEPALIVE const char* roadhold_command(const char* line) {
    WebGame& g = Game();
    if (!g.driver) return "{\"ok\":false,\"error\":\"the game is not running\"}";
    engine::RenderHook& hook = engine::RenderHook::Of(g.program->engine());
    hook.Detach();
    const int64_t framesBefore = g.program->engine().time().frameCount;
    g.reply = g.driver->HandleLine(line ? line : "");
    AttachRenderer(g);
    // Driver frames are not the page's time; a command that only looked (state, a due until)
    // leaves the page's clock alone, or a tool polling it would slow the game down.
    if (g.program->engine().time().frameCount != framesBefore) g.last = emscripten_get_now();
    return g.reply.c_str();
}

// The page's picture size in device pixels, the canvas size in layout pixels, the heap and whether
// the game thinks the network is there, for tests and figures.
EMSCRIPTEN_KEEPALIVE const char* roadhold_view() {
    WebGame& g = Game();
    static std::string out;
    const engine::ScreenSize d = g.window ? g.window->drawableSize() : engine::ScreenSize{0, 0};
    const engine::ScreenSize s = g.program ? g.program->engine().screen() : engine::ScreenSize{0, 0};
    // The heap as the browser holds it, and the part of it the game has in use.
    const struct mallinfo heap = mallinfo();
    out = nlohmann::json{{"drawable", {d.width, d.height}},
                         {"screen", {s.width, s.height}},
                         {"frames", g.renderer ? g.renderer->stats().frames : 0},
                         {"drawCalls", g.renderer ? g.renderer->stats().drawCalls : 0},
                         {"canvasItems", g.renderer ? g.renderer->stats().canvasItems : 0},
                         {"shapes", g.renderer ? g.renderer->stats().shapes : 0},
                         {"heapBytes", emscripten_get_heap_size()},
                         {"heapUsedBytes", heap.uordblks},
                         {"online", g.program ? engine::Device::Get(g.program->engine()).IsNetReachable() : false},
                         {"shake", g.program ? scenes::ShakeEnabled(g.program->engine()) : false}}
              .dump();
    return out.c_str();
}

// The screen rectangle ([x, y, w, h], origin bottom-left) of the first active widget whose path
// ends with `path` ("homePanel/bPlay"); null when none is showing. For tests that tap or sample
// the picture where a widget stands.
EMSCRIPTEN_KEEPALIVE const char* roadhold_widget_rect(const char* path) {
    WebGame& g = Game();
    static std::string out;
    const std::string wanted = path ? path : "";
    nlohmann::json rect = nullptr;
    if (g.program) {
        g.program->engine().ForEachObject([&](engine::SceneObject& s) {
            if (!rect.is_null() || !s.activeInHierarchy()) return;
            std::string full = s.name();
            for (const engine::SceneObject* p = s.parent(); p; p = p->parent()) full = p->name() + "/" + full;
            if (full.size() < wanted.size() || full.compare(full.size() - wanted.size(), wanted.size(), wanted) != 0)
                return;
            if (const auto* t = s.GetComponent<engine::RectTransform>()) {
                const engine::Rect r = t->screenRect();
                rect = {r.min.x, r.min.y, r.size.x, r.size.y};
            }
        });
    }
    out = rect.dump();
    return out.c_str();
}

// The page's lifecycle: 1 while it is hidden, frozen, being left, or held sideways on a phone;
// 0 when the player has it upright in front of them again.
EMSCRIPTEN_KEEPALIVE void roadhold_page_paused(int paused) {
    WebGame& g = Game();
    if (!g.pause) return;
    g.pause->SetBackground(paused != 0);
    g.last = emscripten_get_now();  // the time away is not the fight's
}

// The safe area the page measured (env(safe-area-inset-*)), in screen pixels from each edge of
// the canvas.
EMSCRIPTEN_KEEPALIVE void roadhold_safe_area(double left, double top, double right, double bottom) {
    WebGame& g = Game();
    if (!g.program) return;
    engine::SetSafeArea(g.program->engine(), static_cast<float>(left), static_cast<float>(top),
                        static_cast<float>(right), static_cast<float>(bottom));
}

// The player's prefers-reduced-motion: 1 asks for a still camera, so blasts do not shake it.
EMSCRIPTEN_KEEPALIVE void roadhold_reduced_motion(int reduce) {
    WebGame& g = Game();
    if (!g.program) return;
    scenes::SetCameraShake(g.program->engine(), reduce == 0);
}

// The browser's online and offline events; reachability itself is read from navigator.onLine.
EMSCRIPTEN_KEEPALIVE void roadhold_network_changed(int online) {
    engine::Log::Info(online ? "network: online" : "network: offline");
}

// Every button a finger could press now: its path, its drawn rectangle ([x, y, w, h], origin
// bottom-left) and the width and height of the stretch through its centre where a press lands on
// it, as the pointer's own hit test finds it. For the touch-target tests.
EMSCRIPTEN_KEEPALIVE const char* roadhold_buttons() {
    WebGame& g = Game();
    static std::string out;
    nlohmann::json list = nlohmann::json::array();
    if (g.program) {
        engine::Engine& engine = g.program->engine();
        std::vector<std::pair<engine::Button*, std::string>> buttons;
        engine.ForEachObject([&](engine::SceneObject& s) {
            auto* b = s.GetComponent<engine::Button>();
            if (!b || !s.activeInHierarchy() || !b->IsClickable()) return;
            std::string full = s.name();
            for (const engine::SceneObject* p = s.parent(); p; p = p->parent()) full = p->name() + "/" + full;
            buttons.emplace_back(b, std::move(full));
        });
        constexpr float kStep = 0.5f;    // [Units: screen pixels]
        constexpr float kReach = 80.0f;  // [Units: screen pixels] beyond any button's reach
        for (auto& [button, full] : buttons) {
            engine::Button* b = button;
            const auto* t = b->object().GetComponent<engine::RectTransform>();
            if (!t) continue;
            const engine::Rect r = t->screenRect();
            const glm::vec2 c = r.min + r.size * 0.5f;
            if (engine::ButtonAt(engine, c) != b) continue;  // covered where it is drawn
            auto reach = [&](glm::vec2 dir) {
                float d = 0.0f;
                while (d < kReach && engine::ButtonAt(engine, c + dir * (d + kStep)) == b) d += kStep;
                return d;
            };
            const float w = reach({-1.0f, 0.0f}) + reach({1.0f, 0.0f});
            const float h = reach({0.0f, -1.0f}) + reach({0.0f, 1.0f});
            list.push_back({{"path", full}, {"rect", {r.min.x, r.min.y, r.size.x, r.size.y}}, {"touch", {w, h}}});
        }
    }
    out = list.dump();
    return out.c_str();
}

// For the frame-rate figure: the window benchmark's steady wave (1 if a level is in play).
// `supports` keeps both support weapons firing in every frame after it.
EMSCRIPTEN_KEEPALIVE int roadhold_bench_wave(int count, int supports) {
    WebGame& g = Game();
    g.benchSupports = supports != 0;
    return g.program && app::SpawnSteadyWave(g.program->engine(), count) ? 1 : 0;
}

// The game's own cost without drawing, as tools/web/tick_figure measures it natively: the ticks'
// times [Units: ms] as a JSON array (app::TimeSteadyTicks).
EMSCRIPTEN_KEEPALIVE const char* roadhold_bench_ticks(int count, int frames) {
    WebGame& g = Game();
    static std::string out;
    if (!g.program) return "[]";
    engine::RenderHook& hook = engine::RenderHook::Of(g.program->engine());
    hook.Detach();
    out = nlohmann::json(app::TimeSteadyTicks(g.program->engine(), count, frames)).dump();
    AttachRenderer(g);
    g.last = emscripten_get_now();
    return out.c_str();
}
}

int main(int argc, char** argv) {
    app::ProgramOptions o;
    o.captureLog = true;
    // The packed layouts are the build's own: checking them waits for the loading bar.
    o.checkLayoutsWhileLoading = true;
    WebGame& g = Game();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--settings" && i + 1 < argc)
            o.settingsFile = argv[++i];
        else if (a == "--seed" && i + 1 < argc)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--driven")
            g.driven = true;
        else if (a == "--verbose")
            o.verbose = true;
    }
    // The console gets warnings and errors, as the desktop's terminal does (?verbose: every
    // line): a line written there costs a frame a millisecond or more on a phone. One write a
    // line, as each write is a call out to the page.
    engine::Log::AddSink([verbose = o.verbose](engine::LogLevel level, std::string_view text) {
        if (!verbose && level < engine::LogLevel::Warning) return;
        std::string line = "[" + std::string(engine::LogLevelName(level)) + "] ";
        line.append(text).push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    });
    o.dataDir = "/data";

    std::string error;
    g.window = engine::RenderWindow::Open(engine::WindowOptions{}, error);
    if (!g.window) {
        std::cerr << "roadhold: " << error << "\n";
        return 1;
    }
    const engine::ScreenSize css = g.window->size();
    o.screenWidth = css.width > 0 ? css.width : 540;
    o.screenHeight = css.height > 0 ? css.height : 960;
    g.program = std::make_unique<app::Program>(o);
    if (!g.program->Init(error)) {
        std::cerr << "roadhold: " << error << "\n";
        return 1;
    }
    engine::Engine& engine = g.program->engine();
    scenes::InstallArt(engine);
    g.renderer = std::make_unique<engine::Renderer>();
    if (!g.renderer->Init(error)) {
        std::cerr << "roadhold: " << error << "\n";
        return 1;
    }
    // No Web Audio: the recording mixer stays and the game runs silent.
    if (auto mixer = engine::WebAudioMixer::Open()) engine::AudioSystem::Get(engine).SetMixer(std::move(mixer));
    g.driver = std::make_unique<app::Driver>([&engine] { engine.Tick(app::Driver::kFrame); },
                                             [&engine] { return engine.quitRequested(); });
    app::RegisterDriverCommands(*g.driver, engine);
    g.pause = std::make_unique<app::AppPause>(engine);
    AttachRenderer(g);
    g.last = emscripten_get_now();
    std::cout << "roadhold: running" << std::endl;
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
