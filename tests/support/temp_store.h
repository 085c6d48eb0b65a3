#pragma once
// A fresh progress store in its own temporary folder, handed to SaveLoadHandler for one test and
// taken back and removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "data/save_load_handler.h"
#include "platform/store/database.h"
#include "support/temp_folder.h"

namespace testsupport {

inline ::testing::AssertionResult OpenTempStore(const std::string& prefix, engine::Database& database,
                                                std::filesystem::path& folder) {
    try {
        folder = MakeTempFolder(prefix);
    } catch (const std::system_error& e) {
        return ::testing::AssertionFailure() << e.what();
    }
    if (!database.Open(folder).ok) return ::testing::AssertionFailure() << "store does not open in " << folder;
    data::SaveLoadHandler::UseDatabase(&database);
    return ::testing::AssertionSuccess();
}

inline void CloseTempStore(engine::Database& database, const std::filesystem::path& folder) {
    data::SaveLoadHandler::UseDatabase(nullptr);
    database.Close();
    if (!folder.empty()) std::filesystem::remove_all(folder);
}

}  // namespace testsupport
