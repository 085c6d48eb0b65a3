#include "server_message_entry.h"

#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/bounded_json.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/net/socket_io_client.h"
#include "platform/net/socket_url.h"
#include "platform/store/database.h"
#include "telemetry/account_manager.h"
#include "telemetry/connection_manager.h"
#include "telemetry/fields.h"
#include "telemetry/log_config.h"
#include "telemetry/net_manager.h"
#include "telemetry/remote_config_manager.h"
#include "telemetry/server_messages.h"

namespace telemetry {
namespace {

using fuzz::Require;

// An open connection whose server is the fuzz input: it keeps the handlers NetManager subscribes
// and swallows what the client emits.
class ScriptedConnection : public telemetry::ConnectionManager {
public:
    explicit ScriptedConnection(engine::QueryParams query) : query_(std::move(query)) {}

    void Open() override {}
    void Close() override {}
    void On(const std::string& event, Handler handler) override { handlers_[event].push_back(std::move(handler)); }
    void Emit(const std::string&, const nlohmann::json&) override {}
    void OnEmitDropped(DroppedHandler) override {}
    bool SocketOpen() const override { return true; }
    std::string SocketId() const override { return "fuzz-socket"; }
    void SetQueryParam(const std::string& key, std::string value) override {
        engine::SetQueryParam(query_, key, std::move(value));
    }
    engine::QueryParams Query() const override { return query_; }

    void Fire(const std::string& event, const nlohmann::json& data) {
        auto it = handlers_.find(event);
        if (it == handlers_.end()) return;
        for (const Handler& handler : it->second) handler(data);
    }

private:
    engine::QueryParams query_;
    std::map<std::string, std::vector<Handler>> handlers_;
};

// The process's ground for the run: a scratch store and data folder and a known device. The
// client itself is an engine's (its state), so each input starts one in its own engine.
fuzz::ScratchClient& TheClient() {
    static fuzz::ScratchClient client("telemetry");
    return client;
}

// The client as the game starts it, in `game`: a started NetManager on a scripted connection.
ScriptedConnection& StartClient(engine::Engine& game) {
    TheClient().Join(game);
    ScriptedConnection* scripted = nullptr;
    telemetry::NetManager::SetConnectionFactory([&scripted](const telemetry::ConnectionOptions& options) {
        auto connection = std::make_unique<ScriptedConnection>(options.query);
        scripted = connection.get();
        return connection;
    });
    telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
    Require(scripted != nullptr, "NetManager did not open its connection");
    return *scripted;  // owned by NetManager
}

// What the client accepts must survive its own writer: written, read back, written again the same.
template <class T>
void CheckRoundTrip(const nlohmann::json& argument) {
    T message;
    try {
        message.ReadJson(argument);
    } catch (const DecodeError&) {
        return;
    }
    const nlohmann::json written = message.ToJson();
    T again;
    try {
        again.ReadJson(written);
    } catch (const DecodeError& e) {
        std::fprintf(stderr, "%s: %s\n", written.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str(),
                     e.what());
        Require(false, "a decoded message does not read back from its own JSON");
    }
    Require(again.ToJson() == written, "a decoded message reads back different from its own JSON");
}

template <class... T>
void CheckRoundTrips(telemetry::TypeList<T...>, std::string_view event, const nlohmann::json& argument) {
    ((event == T::kEvent ? CheckRoundTrip<T>(argument) : void()), ...);
}

template <class R>
bool SameFields(const R& a, const R& b) {
    return std::apply([&](const auto&... field) { return ((a.*(field.member) == b.*(field.member)) && ...); },
                      R::Fields());
}

}  // namespace

void ReceiveServerEvent(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string event(input.substr(0, newline));
    const std::string_view text = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

    // The Socket.IO layer parses with bounded nesting and drops what does not parse; an event
    // without an argument reaches the handler as null.
    nlohmann::json argument;
    if (!text.empty()) {
        argument = engine::ParseBoundedJson(text);
        if (argument.is_discarded()) return;
    }
    // The client drops server events that shadow its own connection events.
    if (engine::IsConnectionEventName(event)) return;

    TheClient();  // made before the game, so the game is the running (newest) engine
    // Each event meets the client as a fresh session would, inside a running game so that a
    // force-close order ends up as the engine's quit request, not an exit.
    engine::Engine game;
    ScriptedConnection& connection = StartClient(game);

    connection.Fire(event, argument);

    Require(event == telemetry::CoreEvents::SC_FORCE_CLOSE || !game.quitRequested(),
            "only sc_force_close may end the game");
    if (event == "sc_remote_config") {
        // What a message leaves in memory is what the next run reads back from the store.
        const telemetry::RemoteConfigData live = telemetry::RemoteConfigManager::Config();
        telemetry::RemoteConfigManager::Forget();
        Require(SameFields(live, telemetry::RemoteConfigManager::Config()),
                "the stored remote configuration reads back different");
    }
    CheckRoundTrips(telemetry::ServerMessageTypes{}, event, argument);
    telemetry::NetManager::Destroy();
}

}  // namespace telemetry
