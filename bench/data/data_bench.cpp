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
#include "support/temp_folder.h"

namespace {

class StoreFolder {
public:
    StoreFolder() {
        database_.Open(folder_.path);
        data::SaveLoadHandler::UseDatabase(&database_);
        data::Content content;
        std::string error;
        data::LoadContent(data::DefaultContentFolder(), content, error);
        data::DataController::SaveUserData(
            data::ProfileDefaults::FirstProfile(content.guns, static_cast<int>(content.skinModels.size()), "1.0.0"));
    }
    ~StoreFolder() {
        data::SaveLoadHandler::UseDatabase(nullptr);
        database_.Close();
    }

private:
    testsupport::TempFolder folder_{"roadhold-data-bench"};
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
