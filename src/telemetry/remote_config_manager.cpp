/*
 * Serves the configuration from a per-engine cache, filled from the preference store on first
 * read. Changes go to the cache first and are then queued as JSON text. The store can therefore
 * lag behind memory until a commit.
 */
#include "telemetry/remote_config_manager.h"

#include "platform/core/bounded_json.h"
#include "platform/store/pref_store.h"
#include "telemetry/persist.h"
#include "telemetry/run_state.h"

namespace telemetry {

namespace {

std::optional<RemoteConfigData> Stored() {
    engine::PrefStore prefs = RunPrefs();
    if (!prefs.HasKey(RemoteConfigManager::REMOTE_CONFIG_KEY)) return std::nullopt;
    const nlohmann::json parsed = engine::ParseBoundedJson(prefs.GetString(RemoteConfigManager::REMOTE_CONFIG_KEY));
    try {
        RemoteConfigData data;
        telemetry::ReadFields(data, parsed);
        return data;
    } catch (const telemetry::DecodeError&) {
        // Handled like a missing key, so Config then overwrites the undecodable text with
        // defaults.
        return std::nullopt;
    }
}

struct RemoteConfigSlot {
    std::optional<RemoteConfigData> data;
};

}  // namespace

std::optional<RemoteConfigData>& RemoteConfigManager::Data() {
    return RunState<RemoteConfigSlot>().data;
}

void RemoteConfigManager::Forget() {
    // Must come before the reset: the next Config call reads the store, and would find the older
    // text or none while a change still waited.
    FlushPrefs();
    Data().reset();
}

const RemoteConfigData& RemoteConfigManager::Config() {
    std::optional<RemoteConfigData>& data = Data();
    if (data) return *data;
    data = Stored();
    if (!data) {
        data = RemoteConfigData{};
        Store(*data);
    }
    return *data;
}

void RemoteConfigManager::SetConfig(const RemoteConfigData& config) {
    Data() = config;
    Store(config);
}

void RemoteConfigManager::Store(const RemoteConfigData& config) {
    telemetry::StoreString(REMOTE_CONFIG_KEY, telemetry::WriteFields(config).dump());
}

}  // namespace telemetry
