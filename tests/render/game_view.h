#pragma once
// The real program in a temporary data folder at 540x960, with an off-screen view of it and the
// automation driver, for tests that look at pictures. Skips when there is no display.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/driver.h"
#include "app/driver_commands.h"
#include "app/program.h"
#include "app/window_front.h"
#include "platform/core/engine.h"
#include "support/temp_folder.h"

class GameView : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.emplace("roadhold-render");
        app::ProgramOptions o;
        o.dataDir = dir_->path.string();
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
        dir_.reset();
    }

    engine::Engine& engine() const { return program_->engine(); }

    std::optional<testsupport::TempFolder> dir_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<app::OffscreenView> view_;
    std::unique_ptr<app::Driver> driver_;
};
