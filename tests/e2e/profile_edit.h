// Changes the stored profile of a data folder between two runs of the game, for scenarios that
// start from a prepared profile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nlohmann/json.hpp"
#include "platform/store/database.h"
#include "platform/store/save_store.h"

namespace e2e {

// Changes the stored profile of `dataDir` in place; false (with a test failure) when it cannot.
inline bool EditProfile(const std::string& dataDir, const std::function<void(nlohmann::json&)>& edit) {
    engine::Database db;
    engine::Status opened = db.Open(dataDir);
    EXPECT_TRUE(opened.ok) << opened.error;
    if (!opened.ok) return false;
    engine::SaveStore saves(db);
    engine::LoadResult profile = saves.Load("key_user_data");
    EXPECT_TRUE(profile.status.ok) << profile.status.error;
    if (!profile.status.ok) return false;
    edit(profile.value);
    engine::Status stored = saves.Store("key_user_data", profile.value);
    EXPECT_TRUE(stored.ok) << stored.error;
    db.Close();
    return stored.ok;
}

}  // namespace e2e
