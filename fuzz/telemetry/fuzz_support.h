#pragma once
// What the telemetry fuzz entries share: a loud stop for a broken invariant and a scratch folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "telemetry/account_manager.h"
#include "telemetry/net_manager.h"

namespace telemetry::fuzz {

// A broken invariant must stop the run loudly, with the reason, so libFuzzer keeps the input.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzzing: %s\n", what);
    std::abort();
}

// Memory-backed where there is one: the entries write the store and the queue file per input.
inline std::filesystem::path MakeScratchFolder(const std::string& name) {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / ("roadhold-fuzz-" + name + "-XXXXXX")).string();
    Require(mkdtemp(pattern.data()) != nullptr, "cannot create a scratch folder");
    return pattern;
}

// The client's ground for one fuzz run: a preference store and data folder in a scratch folder
// and a known device, so connects send CSInitSession without asking for an id. The client itself
// is an engine's (its state): each input starts one in its own engine, which joins the folder.
class ScratchClient {
public:
    explicit ScratchClient(const std::string& name) : folder_(MakeScratchFolder(name)) {
        Join(engine_);
        engine::PrefStore(engine::Database::Get(engine_))
            .SetString(telemetry::AccountManager::KeyDeviceId, "fuzz-device");
    }
    ~ScratchClient() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The store and the device belong to an engine: an input's own engine joins the folder.
    void Join(engine::Engine& game) const {
        Require(engine::Database::Get(game).Open(folder_).ok, "cannot open the preference store");
        engine::Device::Get(game).dataFolder = folder_;
    }
    ScratchClient(const ScratchClient&) = delete;
    ScratchClient& operator=(const ScratchClient&) = delete;

private:
    engine::Engine engine_;  // the run's own, which writes the device into the folder
    std::filesystem::path folder_;
};

}  // namespace telemetry::fuzz
