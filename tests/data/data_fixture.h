#pragma once
// A fresh progress store in a temporary folder, an engine, and the device facts and clock the
// start-up reads, all put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/save_load_handler.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/local_clock.h"
#include "platform/store/database.h"
#include "support/temp_store.h"

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-data", database_, folder_));
        engine::LocalClock::Get(engine_).Pin(engine::DateTime{2024, 3, 9, 15, 42, 7});
    }
    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }

    engine::Engine engine_;
    engine::Database database_;
    std::filesystem::path folder_;
};
