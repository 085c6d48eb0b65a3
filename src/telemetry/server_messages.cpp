#include "telemetry/server_messages.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "telemetry/account_manager.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/log_config.h"
#include "telemetry/net_manager.h"
#include "telemetry/remote_config_manager.h"

namespace telemetry {

void SCInitSession::OnData() {
    AccountManager::Instance().SetCode(code);
    NetManager& net = NetManager::Instance();
    net._isSessionStarted = true;
    net.PushQueue();
}

void SCClientConfig::OnData() {
    LogConfig::Current().LogAds = logAd;
    LogConfig::Current().LogLevel = logLevel;
    LogConfig::Current().LogInApp = logInapp;
    LogConfig::Current().LogResource = logResource;
    LogConfig::Current().LogTimeLoadGame = logTimeLoadGame;
    LogConfig::Current().LogSessionMode = logSessionMode;
    LogConfig::Current().UpdateAccount = updateAccount;
}

void SCRemoteConfig::OnData() {
    if (!remoteConfigData) throw telemetry::DecodeError("remoteConfigData is missing: nothing to decode into");
    // The message's own record takes the map's values; fields named in neither keep the defaults.
    DictionaryUtils::Decode(*remoteConfigData, mapKeyValue);
    RemoteConfigManager::SetConfig(*remoteConfigData);
}

void SCForceClose::OnData() {
    // The engine's own quit ends the frame and closes the stores cleanly; exiting from inside a
    // network handler could cut a save in half.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (e == nullptr) {
        engine::Log::Warning("telemetry: the server asked to close the game, but no game is running");
        return;
    }
    engine::Log::Warning("telemetry: the server closed the game");
    e->RequestQuit(0);
}

}  // namespace telemetry
