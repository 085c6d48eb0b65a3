/*
 * Turns named JSON commands into calls on the engine. The stored lambdas keep references to the
 * engine, and one also to the driver, so both must outlive the handlers. Touch and scene-load
 * handlers put in a request and return without running a frame, so later frames must be run to see
 * its effect; the waiting handler runs frames itself. Bad input throws before anything is queued
 * or loaded.
 */
#include "app/driver_commands.h"

#include <chrono>
#include <cmath>

#include "app/driver.h"
#include "app/state.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace app {
namespace {

void RegisterInputCommands(Driver& driver, engine::Engine& engine) {
    driver.Register("tap", [&engine](const nlohmann::json& c, nlohmann::json&) {
        engine::Input::Get(engine).QueueTap({Driver::Coordinate(c, "x"), Driver::Coordinate(c, "y")});
    });
    driver.Register("tap_world", [&engine](const nlohmann::json& c, nlohmann::json& reply) {
        glm::vec3 w(Driver::Coordinate(c, "x"), Driver::Coordinate(c, "y"), Driver::Coordinate(c, "z"));
        engine::Camera* cam = engine::Camera::Main(engine);
        if (!cam) throw DriverError("no main camera in this scene");
        glm::vec3 s = cam->WorldToScreenPoint(w);
        // A point far enough out projects to infinity or NaN, which no tap may carry.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z))
            throw DriverError("that point has no place on the screen");
        // Depth is tested before the screen bounds because a point behind a perspective camera can
        // still project to an x and y inside them.
        if (s.z <= 0) throw DriverError("that point is behind the camera");
        engine::ScreenSize size = engine.screen();
        if (s.x < 0 || s.y < 0 || s.x > static_cast<float>(size.width) || s.y > static_cast<float>(size.height))
            throw DriverError("that point is outside the screen");
        engine::Input::Get(engine).QueueTap({s.x, s.y});
        reply["screen"] = {s.x, s.y};
    });
    driver.Register("swipe", [&engine](const nlohmann::json& c, nlohmann::json&) {
        double frames = Driver::NumberOr(c, "frames", 10);
        // The range is checked before the cast to int drops the fraction: 10.9 gives 10 frames,
        // while 0.9 is refused rather than becoming 0.
        if (frames < 1 || frames > 100000) throw DriverError("frames must be between 1 and 100000");
        engine::Input::Get(engine).QueueSwipe(Driver::Point(c, "from"), Driver::Point(c, "to"),
                                              static_cast<int>(frames));
    });
}

void RegisterSceneCommands(Driver& driver, engine::Engine& engine) {
    driver.Register("load", [&engine](const nlohmann::json& c, nlohmann::json&) {
        std::string scene = Driver::String(c, "scene");
        if (!engine.HasScene(scene)) throw DriverError("unknown scene: " + scene);
        engine.LoadScene(scene);  // takes effect at the start of the next frame, as in the game
    });
    driver.Register("until", [&driver, &engine](const nlohmann::json& c, nlohmann::json& reply) {
        const bool wantScene = c.contains("scene");
        const bool wantUi = c.contains("ui");
        if (!wantScene && !wantUi) throw DriverError("until needs \"scene\" and/or \"ui\"");
        std::string scene = wantScene ? Driver::String(c, "scene") : "";
        std::string ui = wantUi ? Driver::String(c, "ui") : "";
        // The type test guards get<bool>(), so a wrong type falls through to the driver's own
        // error on the next line.
        bool active = c.contains("active") ? c["active"].is_boolean() && c["active"].get<bool>() : true;
        if (c.contains("active") && !c["active"].is_boolean()) throw DriverError("\"active\" must be a bool");
        double timeout = Driver::NumberOr(c, "timeout", 10.0);
        if (timeout < 0 || timeout > 100000) throw DriverError("timeout must be between 0 and 100000");
        // With both fields given, both must hold at once. A widget that is not reported comes back
        // as null and counts as inactive, so "active": false also holds for a widget that does not
        // exist.
        auto holds = [&] {
            if (wantScene && engine.activeScene() != scene) return false;
            if (wantUi) {
                const nlohmann::json widget = CollectUiField(engine, ui);
                bool isActive = widget.is_object() && widget.value("active", false);
                if (isActive != active) return false;
            }
            return true;
        };
        // The limit is counted in frames, not wall time: 10 s at 1/60 s each rounds to 600. A
        // timeout of 0 tests the condition once and runs no frame.
        long frames = std::lround(timeout / Driver::kFrame);
        long ran = 0;
        // Testing comes before the first frame and again after the last, so a condition met on
        // frame 600 of 600 still succeeds.
        while (!holds()) {
            if (ran >= frames || engine.quitRequested()) throw DriverError("timed out");
            driver.RunFrames(1);
            ++ran;
        }
        reply["frames"] = ran;
    });
    driver.Register("state", [&engine](const nlohmann::json&, nlohmann::json& reply) { CollectState(engine, reply); });
}

}  // namespace

void RegisterDriverCommands(Driver& driver, engine::Engine& engine) {
    RegisterInputCommands(driver, engine);
    RegisterSceneCommands(driver, engine);
    RegisterExtraCommands(driver, engine);
}

}  // namespace app
