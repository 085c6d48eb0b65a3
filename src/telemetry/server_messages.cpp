#include "telemetry/server_messages.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "telemetry/account_manager.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/log_config.h"
#include "telemetry/net_manager.h"
#include "telemetry/remote_config_manager.h"

void SCInitSession::OnData() {
    AccountManager::Instance().SetCode(code);
    NetManager& net = NetManager::Instance();
    net._isSessionStarted = true;
    net.PushQueue();
}

void SCClientConfig::OnData() {
    LogConfig::LogAds = logAd;
    LogConfig::LogLevel = logLevel;
    LogConfig::LogInApp = logInapp;
    LogConfig::LogResource = logResource;
    LogConfig::LogTimeLoadGame = logTimeLoadGame;
    LogConfig::LogSessionMode = logSessionMode;
    LogConfig::UpdateAccount = updateAccount;
}

void SCRemoteConfig::OnData() {
    if (!remoteConfigData) throw telemetry::DecodeError("remoteConfigData is missing: nothing to decode into");
    // The message's own record takes the map's values; fields named in neither keep the defaults.
    DictionaryUtils::Decode(*remoteConfigData, mapKeyValue);
    RemoteConfigManager::SetConfig(*remoteConfigData);
}

void SCForceClose::OnData() {
    if (engine::Engine* e = engine::Engine::CurrentOrNull()) {
        e->RequestQuit(0);
    } else {
        std::exit(0);
    }
}
