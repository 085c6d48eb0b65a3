#pragma once
// The real program, headless, in a temporary data folder, stepped frame by frame through the
// app's pause (as the window and the driver step it), for tests that drive it from inside.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_pause.h"
#include "app/program.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_system.h"

namespace apptest {

class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    HeadlessGame(int width, int height) {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no temporary folder " << pattern;
            return;
        }
        folder_ = pattern;
        app::ProgramOptions o;
        o.headless = true;
        o.dataDir = folder_.string();
        o.screenWidth = width;
        o.screenHeight = height;
        program_ = std::make_unique<app::Program>(o);
        std::string error;
        ok_ = program_->Init(error);
        EXPECT_TRUE(ok_) << error;
        if (ok_) pause_ = std::make_unique<app::AppPause>(engine());
    }
    ~HeadlessGame() {
        pause_.reset();
        program_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool ok() const { return ok_; }
    engine::Engine& engine() { return program_->engine(); }
    app::AppPause& pause() { return *pause_; }

    // Frames until `done` holds (false if it never did within `seconds`); `each` runs before
    // every frame.
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            if (done()) return true;
            if (each) each();
            pause_->Frame(kFrame);
        }
        return done();
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    bool Scene(const std::string& name, double seconds = 10) {
        return RunUntil([&] { return engine().activeScene() == name; }, seconds);
    }
    bool InLevel() { return engine().activeScene().rfind("Level_", 0) == 0; }
    // The button of that handler, as a finger presses it; then time for its panel to pop in.
    bool Press(const std::string& handler) {
        const bool pressed = engine::UiSystem::Of(engine()).Press(handler);
        EXPECT_TRUE(pressed) << handler;
        Run(0.6);
        return pressed;
    }
    static bool Shown(const engine::ObjectRef& ref) { return ref.get() && ref.get()->activeInHierarchy(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<app::AppPause> pause_;
    bool ok_ = false;
};

}  // namespace apptest
