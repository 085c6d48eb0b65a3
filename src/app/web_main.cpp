// roadhold in the browser: the game on the page's canvas at the display's rate, with the
// automation driver as globalThis.roadhold.command (tools/web/page/index.html wraps
// roadhold_command in a Promise). The page passes its options as arguments:
//   --settings FILE   a settings file the page wrote (over content/settings.json)
//   --seed N          seed of the random source
//   --driven          the clock stands still between driver commands, as in a desktop script run
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/pointer_router.h"
#include "app/program.h"
#include "app/state.h"
#include "app/steady_wave.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/web_audio_mixer.h"
#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "scenes/art.h"

namespace {

struct WebGame {
    std::unique_ptr<app::Program> program;
    std::unique_ptr<engine::RenderWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<app::Driver> driver;
    app::PointerRouter pointer;
    bool driven = false;
    double last = 0.0;  // [Units: ms] page time of the last real-time frame
    std::string reply;  // the last driver reply, read by the page before the next command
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
    engine.Tick(dt);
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
    g.reply = g.driver->HandleLine(line ? line : "");
    AttachRenderer(g);
    g.last = emscripten_get_now();  // driver frames are not the page's time
    return g.reply.c_str();
}

// The page's picture size in device pixels and the canvas size in layout pixels, for tests.
EMSCRIPTEN_KEEPALIVE const char* roadhold_view() {
    WebGame& g = Game();
    static std::string out;
    const engine::ScreenSize d = g.window ? g.window->drawableSize() : engine::ScreenSize{0, 0};
    const engine::ScreenSize s = g.program ? g.program->engine().screen() : engine::ScreenSize{0, 0};
    out = nlohmann::json{{"drawable", {d.width, d.height}},
                         {"screen", {s.width, s.height}},
                         {"frames", g.renderer ? g.renderer->stats().frames : 0}}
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

// For the frame-rate figure: the window benchmark's steady wave (1 if a level is in play).
EMSCRIPTEN_KEEPALIVE int roadhold_bench_wave(int count) {
    WebGame& g = Game();
    return g.program && app::SpawnSteadyWave(g.program->engine(), count) ? 1 : 0;
}
}

int main(int argc, char** argv) {
    engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        std::cerr << "[" << engine::LogLevelName(level) << "] " << text << "\n";
    });
    app::ProgramOptions o;
    o.captureLog = true;
    WebGame& g = Game();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--settings" && i + 1 < argc)
            o.settingsFile = argv[++i];
        else if (a == "--seed" && i + 1 < argc)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--driven")
            g.driven = true;
    }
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
    AttachRenderer(g);
    g.last = emscripten_get_now();
    std::cout << "roadhold: running" << std::endl;
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
