#include "telemetry/remote_config_manager.h"

#include "platform/core/bounded_json.h"
#include "platform/store/pref_store.h"
#include "telemetry/persist.h"

namespace telemetry {

void RemoteConfigManager::Forget() {
    FlushPrefs();
    _remoteConfigData.reset();
}

namespace {

std::optional<RemoteConfigData> Stored() {
    engine::PrefStore prefs;
    if (!prefs.HasKey(RemoteConfigManager::REMOTE_CONFIG_KEY)) return std::nullopt;
    const nlohmann::json parsed = engine::ParseBoundedJson(prefs.GetString(RemoteConfigManager::REMOTE_CONFIG_KEY));
    try {
        RemoteConfigData data;
        telemetry::ReadFields(data, parsed);
        return data;
    } catch (const telemetry::DecodeError&) {
        return std::nullopt;
    }
}

}  // namespace

const RemoteConfigData& RemoteConfigManager::Config() {
    if (_remoteConfigData) return *_remoteConfigData;
    _remoteConfigData = Stored();
    if (!_remoteConfigData) {
        _remoteConfigData = RemoteConfigData{};
        Store(*_remoteConfigData);
    }
    return *_remoteConfigData;
}

void RemoteConfigManager::SetConfig(const RemoteConfigData& config) {
    _remoteConfigData = config;
    Store(config);
}

void RemoteConfigManager::Store(const RemoteConfigData& config) {
    telemetry::StoreString(REMOTE_CONFIG_KEY, telemetry::WriteFields(config).dump());
}

}  // namespace telemetry
