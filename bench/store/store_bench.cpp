// Cost of the progress store's hot paths: loading a profile-sized record, and the
// load-change-store cycle every economy rule runs (one fully synced commit each).
#include "platform/store/database.h"
#include "platform/store/save_store.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

namespace {

// About 2 KB of JSON, shaped like a saved profile with its guns and skins.
nlohmann::json Profile() {
    nlohmann::json guns = nlohmann::json::array();
    // Prices run from 0 to 11000, shootType cycles through 0, 1 and 2, and only entries 0 to 2 are
    // bought: entry 4 gets damage 44, price 4000, shootType 1 and bought false.
    for (int i = 0; i < 12; ++i)
        guns.push_back({{"gunName", "Gun " + std::to_string(i)},
                        {"level", 3},
                        {"damage", 40 + i},
                        {"fireRate", 1.3},
                        {"range", 8.4},
                        {"price", 1000 * i},
                        {"bought", i < 3},
                        {"shootType", i % 3},
                        {"bulletSpeed", 75},
                        {"icon", "Sprites/Guns/icon_" + std::to_string(i)}});
    return {{"userName", ""},   {"gold", 12345},
            {"level", 17},      {"hp", 600},
            {"loseCount", 4},   {"gunEquip", 2},
            {"currentSkin", 1}, {"currentVersion", "1.0.0"},
            {"listGun", guns},  {"listSkin", {true, true, false, false, false, false, false, false, false, false}}};
}

void BM_LoadProfile(benchmark::State& state) {
    // Locals are destroyed in reverse order, so the folder must be declared first to outlive the
    // store and the database opened in it.
    testsupport::TempFolder folder("roadhold-bench");
    engine::Database database;
    database.Open(folder.path);
    engine::SaveStore saves(database);
    nlohmann::json profile = Profile();
    // Written once before the loop, so the timed loads find an existing record and the write stays
    // out of the measurement.
    saves.Store("key_user_data", profile);
    for (auto _ : state) {
        engine::LoadResult loaded = saves.Load("key_user_data");
        benchmark::DoNotOptimize(loaded);
    }
    // The size is that of the compact JSON text, taken after the loop so serialising it is not
    // timed.
    state.SetLabel(std::to_string(profile.dump().size()) + " bytes");
}
BENCHMARK(BM_LoadProfile);

void BM_LoadChangeStore(benchmark::State& state) {
    testsupport::TempFolder folder("roadhold-bench");
    engine::Database database;
    database.Open(folder.path);
    engine::SaveStore saves(database);
    saves.Store("key_user_data", Profile());
    for (auto _ : state) {
        engine::LoadResult loaded = saves.Load("key_user_data");
        // Each pass builds on the record the last one stored, so gold goes 12345, 12445, 12545 and
        // every commit carries a changed value.
        loaded.value["gold"] = loaded.value["gold"].get<int>() + 100;
        // A failed store marks the run as an error, so no time is reported for commits that did
        // not happen.
        if (!saves.Store("key_user_data", loaded.value).ok) state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_LoadChangeStore)->Unit(benchmark::kMicrosecond);

}  // namespace
