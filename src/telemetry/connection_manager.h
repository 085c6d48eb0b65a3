#pragma once
// The Socket.IO connection as NetManager uses it: one root socket, its open flag and id, the
// handshake query, handlers by event name and emits. Handlers run on the main thread.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/socket_url.h"

namespace engine {
class MainThreadQueue;
struct SocketIoOptions;
}  // namespace engine

namespace telemetry {

class ConnectionManager {
public:
    using Handler = std::function<void(const nlohmann::json& data)>;
    using DroppedHandler = std::function<void(const std::string& event)>;

    virtual ~ConnectionManager() = default;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void On(const std::string& event, Handler handler) = 0;
    // The event's one argument is `data`; the wire form is the JSON array [event, data]. An emit
    // that finds no open connection is dropped, never kept for a later one, and the handler
    // given to OnEmitDropped is told.
    virtual void Emit(const std::string& event, const nlohmann::json& data) = 0;
    // A connection that never drops an emit has nothing to tell.
    virtual void OnEmitDropped(DroppedHandler) {}

    virtual bool SocketOpen() const = 0;
    virtual std::string SocketId() const = 0;

    // Read at every handshake, so a change travels with the next (re)connection.
    virtual void SetQueryParam(const std::string& key, std::string value) = 0;
    virtual engine::QueryParams Query() const = 0;
};

struct ConnectionOptions {
    std::string uri;
    engine::QueryParams query;
};

// Builds the connection NetManager::Start opens. Tests install their own.
using ConnectionFactory = std::function<std::unique_ptr<ConnectionManager>(const ConnectionOptions&)>;

// The real one: the engine's Socket.IO client, WebSocket from the first request, not opened
// until Open, reconnecting by itself; handlers are posted to `mainThread`. `tune` may adjust the
// client's options (tests shorten the back-off).
std::unique_ptr<ConnectionManager> MakeSocketIoConnection(
    const ConnectionOptions& options, engine::MainThreadQueue& mainThread,
    const std::function<void(engine::SocketIoOptions&)>& tune = {});

}  // namespace telemetry
