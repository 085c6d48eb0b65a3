#pragma once
// A fresh progress store in its own temporary folder, handed to SaveLoadHandler for one test and
// taken back and removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/save_load_handler.h"
#include "platform/store/database.h"

namespace testsupport {

inline ::testing::AssertionResult OpenTempStore(const std::string& prefix, engine::Database& database,
                                                std::filesystem::path& folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return ::testing::AssertionFailure() << "no temporary folder " << pattern;
    folder = pattern;
    if (!database.Open(folder).ok) return ::testing::AssertionFailure() << "store does not open in " << pattern;
    data::SaveLoadHandler::UseDatabase(&database);
    return ::testing::AssertionSuccess();
}

inline void CloseTempStore(engine::Database& database, const std::filesystem::path& folder) {
    data::SaveLoadHandler::UseDatabase(nullptr);
    database.Close();
    if (!folder.empty()) std::filesystem::remove_all(folder);
}

}  // namespace testsupport
