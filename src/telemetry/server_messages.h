#pragma once
// Every server message of the protocol. ServerMessageTypes lists them for NetManager, which
// subscribes one handler per event name; a new server message is a class here plus its entry
// in that list.
#include <optional>
#include <string>
#include <tuple>

#include "telemetry/core_events.h"
#include "telemetry/remote_config_data.h"
#include "telemetry/sc_message.h"

namespace telemetry {

// The server accepted the telemetry session and assigned the player code.
class SCInitSession : public ServerMessage<SCInitSession> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_INIT_SESSION;
    static constexpr const char* kClassName = "SCInitSession";

    int code = 0;

    void OnData() override;

    static constexpr auto Fields() {
        return std::tuple_cat(BaseFields(), std::tuple{telemetry::Field{"code", &SCInitSession::code}});
    }
};

// The event log switches. A switch the server leaves out reads as false.
class SCClientConfig : public ServerMessage<SCClientConfig> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_CLIENT_CONFIG;
    static constexpr const char* kClassName = "SCClientConfig";

    bool logAd = false;
    bool logLevel = false;
    bool logInapp = false;
    bool logResource = false;
    bool logTimeLoadGame = false;
    bool logSessionMode = false;
    bool updateAccount = false;

    void OnData() override;

    static constexpr auto Fields() {
        using telemetry::Field;
        using C = SCClientConfig;
        return std::tuple_cat(
            BaseFields(),
            std::tuple{Field{"logAd", &C::logAd}, Field{"logLevel", &C::logLevel}, Field{"logInapp", &C::logInapp},
                       Field{"logResource", &C::logResource}, Field{"logTimeLoadGame", &C::logTimeLoadGame},
                       Field{"logSessionMode", &C::logSessionMode}, Field{"updateAccount", &C::updateAccount}});
    }
};

// Replaces the remote configuration: the record, overridden by field name from mapKeyValue.
class SCRemoteConfig : public ServerMessage<SCRemoteConfig> {
public:
    static constexpr const char* kEvent = "sc_remote_config";
    static constexpr const char* kClassName = "SCRemoteConfig";

    std::optional<RemoteConfigData> remoteConfigData;
    nlohmann::json mapKeyValue = nlohmann::json::object();  // field name -> any value

    void OnData() override;

    static constexpr auto Fields() {
        using telemetry::Field;
        return std::tuple_cat(BaseFields(), std::tuple{Field{"remoteConfigData", &SCRemoteConfig::remoteConfigData},
                                                       Field{"mapKeyValue", &SCRemoteConfig::mapKeyValue}});
    }
};

class SCAdLog : public ServerMessage<SCAdLog> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_AD_LOG;
    static constexpr const char* kClassName = "SCAdLog";

    std::string sessionId;

    void OnData() override {}

    static constexpr auto Fields() {
        return std::tuple_cat(BaseFields(), std::tuple{telemetry::Field{"sessionId", &SCAdLog::sessionId}});
    }
};

class SCUpdateAdLog : public ServerMessage<SCUpdateAdLog> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_UPDATE_AD_LOG;
    static constexpr const char* kClassName = "SCUpdateAdLog";
    void OnData() override {}
    static constexpr auto Fields() { return BaseFields(); }
};

class SCLoadGameLog : public ServerMessage<SCLoadGameLog> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_LOAD_GAME_LOG;
    static constexpr const char* kClassName = "SCLoadGameLog";
    void OnData() override {}
    static constexpr auto Fields() { return BaseFields(); }
};

class SCSessionModeLog : public ServerMessage<SCSessionModeLog> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_SESSION_MODE_LOG;
    static constexpr const char* kClassName = "SCSessionModeLog";
    void OnData() override {}
    static constexpr auto Fields() { return BaseFields(); }
};

class SCForceUpdateVersion : public ServerMessage<SCForceUpdateVersion> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_FORCE_UPDATE_VERSION;
    static constexpr const char* kClassName = "SCForceUpdateVersion";
    void OnData() override {}
    static constexpr auto Fields() { return BaseFields(); }
};

// Ends the program at once, without asking the player and without saving anything more.
class SCForceClose : public ServerMessage<SCForceClose> {
public:
    static constexpr const char* kEvent = CoreEvents::SC_FORCE_CLOSE;
    static constexpr const char* kClassName = "SCForceClose";
    void OnData() override;
    static constexpr auto Fields() { return BaseFields(); }
};

template <class... T>
struct TypeList {};

using ServerMessageTypes = TypeList<SCInitSession, SCClientConfig, SCRemoteConfig, SCAdLog, SCUpdateAdLog,
                                    SCLoadGameLog, SCSessionModeLog, SCForceUpdateVersion, SCForceClose>;

}  // namespace telemetry
