// The progress rules' hot paths over a real store file: loading the first-start-sized profile,
// and one load-change-store rule (AddGold), which commits a fully synced transaction each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/content.h"
#include "data/data_controller.h"
#include "data/profile_defaults.h"
#include "data/save_load_handler.h"
#include "platform/store/database.h"

namespace {

// Owns a temporary database and makes it the one SaveLoadHandler uses while this object lives.
// DataController goes through that shared pointer, so a benchmark must build this before its first
// load or store.
class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-data-bench-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters, so it needs the string's own
        // writable buffer.
        path_ = mkdtemp(pattern.data());
        database_.Open(path_);
        data::SaveLoadHandler::UseDatabase(&database_);
        data::Content content;
        std::string error;
        data::LoadContent(data::DefaultContentFolder(), content, error);
        data::DataController::SaveUserData(
            data::ProfileDefaults::FirstProfile(content.guns, static_cast<int>(content.skinModels.size()), "1.0.0"));
    }
    // The handler lets go of the database before it is closed, and the files are deleted only once
    // nothing holds them open.
    ~StoreFolder() {
        data::SaveLoadHandler::UseDatabase(nullptr);
        database_.Close();
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_;
    engine::Database database_;
};

void BM_LoadUserData(benchmark::State& state) {
    StoreFolder folder;
    for (auto _ : state) {
        data::UserData user = data::DataController::LoadUserData();
        // Without this the compiler could drop work whose result is never read.
        benchmark::DoNotOptimize(user);
    }
}
BENCHMARK(BM_LoadUserData);

void BM_AddGold(benchmark::State& state) {
    StoreFolder folder;
    // The gold grows by one each time, so every iteration has a changed profile to store.
    for (auto _ : state) data::DataController::AddGold(1);
}
BENCHMARK(BM_AddGold);

}  // namespace
