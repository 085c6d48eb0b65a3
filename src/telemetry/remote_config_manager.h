#pragma once
// The current remote configuration, kept in the preference store so the last values received
// survive a restart. Main thread only.
#include <optional>

#include "telemetry/remote_config_data.h"

namespace telemetry {

class RemoteConfigManager {
public:
    static constexpr const char* REMOTE_CONFIG_KEY = "zephra_sc_remote_config";

    // Never none once read: a missing or undecodable stored text gives (and stores) the defaults.
    static const RemoteConfigData& Config();
    // Replaces the record and stores it at once.
    static void SetConfig(const RemoteConfigData& config);

    // Forgets the values in memory, as a new process would (what waits for the store is written).
    static void Forget();

private:
    static void Store(const RemoteConfigData& config);
    // The record in memory: the running engine's (its state), so a new engine reads the store anew.
    static std::optional<RemoteConfigData>& Data();
};

}  // namespace telemetry
