#include "stored_config_entry.h"

#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "telemetry/remote_config_manager.h"

namespace telemetry {

void ReadStoredConfig(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchClient scratch("config");
    engine::Engine game;
    scratch.Join(game);
    const std::string stored(reinterpret_cast<const char*>(data), size);
    // What the store refuses (bytes that are no UTF-8) never reaches a new run either.
    if (!engine::PrefStore(engine::Database::Get(game)).SetString(RemoteConfigManager::REMOTE_CONFIG_KEY, stored))
        return;
    RemoteConfigManager::Forget();
    const RemoteConfigData first = RemoteConfigManager::Config();
    fuzz::Require(std::isfinite(first.coinUpdateLevelBase), "a stored value comes back finite");
    // Whatever was read (or the defaults put in its place) reads back the same the next time.
    RemoteConfigManager::Forget();
    const RemoteConfigData second = RemoteConfigManager::Config();
    fuzz::Require(first.coinUpdateLevelBase == second.coinUpdateLevelBase, "the configuration reads back the same");
    RemoteConfigManager::Forget();
}

}  // namespace telemetry
