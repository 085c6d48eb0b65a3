#pragma once
// The real program in a temporary data folder at 540x960, with an off-screen view of it and the
// automation driver, for tests that look at pictures. Skips when there is no display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/program.h"
#include "app/window_front.h"
#include "platform/core/engine.h"

class GameView : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("roadhold_render_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir_);
        app::ProgramOptions o;
        o.dataDir = dir_.string();
        o.screenWidth = 540;
        o.screenHeight = 960;
        program_ = std::make_unique<app::Program>(o);
        std::string error;
        ASSERT_TRUE(program_->Init(error)) << error;
        view_ = app::OffscreenView::Open(engine(), error);
        if (!view_) GTEST_SKIP() << "no display to draw on (" << error << "); run under xvfb-run";
        driver_ =
            std::make_unique<app::Driver>([this] { program_->Frame(); }, [this] { return engine().quitRequested(); });
        app::RegisterDriverCommands(*driver_, engine());
    }

    void TearDown() override {
        view_.reset();
        driver_.reset();
        program_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::Engine& engine() const { return program_->engine(); }

    std::filesystem::path dir_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<app::OffscreenView> view_;
    std::unique_ptr<app::Driver> driver_;
};
