#pragma once
// Socket.IO v5 client (Engine.IO v4, WebSocket transport only) on the root namespace "/".
//
//   engine::SocketIoClient client({.url = "http://127.0.0.1:12244/publish/", .query = {...}},
//                                 [&queue](auto task) { queue.Post(std::move(task)); });
//   client.On("connect", [&](const nlohmann::json&) { ... client.Id() ... });
//   client.On("sc_init_session", [](const nlohmann::json& data) { ... });
//   client.Open();
//   client.Emit("cs_init_session", {{"code", -1}});
//
// Every handler runs inside a task given to `post`, which must run it on the game's thread;
// nothing of the caller's runs on the network thread. Call the methods from the game's thread.
// A handler that throws is logged and the others still run.
//
// Connection events and their `data`:
//   "connect"            the server's connect reply, {"sid": ...}
//   "disconnect"         the reason: "io server disconnect", "io client disconnect",
//                        "ping timeout", "transport close"
//   "error"              one line saying what failed (also "connect_error"; "reconnect_error"
//                        when a reconnection attempt failed)
//   "reconnect_attempt", "reconnecting"   the attempt number, from 1, just before it starts
//   "reconnect"          the number of attempts it took, just before "connect"
//   "reconnect_failed"   null: reconnectionAttempts ran out
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/socket_io_options.h"

namespace engine {

class SocketIoLink;

class SocketIoClient {
public:
    using Post = std::function<void(std::function<void()>)>;
    using Handler = std::function<void(const nlohmann::json& data)>;
    using DroppedHandler = std::function<void(const std::string& event)>;

    SocketIoClient(SocketIoOptions options, Post post);
    // Says goodbye to the server and stops the network thread, within about closeTimeout + 0.5 s
    // even when the server is gone. Tasks already posted do nothing once the client is gone.
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    void Open();   // connects, and keeps reconnecting after losses until Close
    void Close();  // no reconnection until the next Open

    // Handlers of one event run in the order they were added. `data` is the event's first
    // argument (null when it has none). Server events named like a connection event are dropped.
    void On(const std::string& event, Handler handler);
    // Sends 42["event",data] on the connection the game last saw connect. While not connected,
    // or once that connection is gone, the emit is dropped and `OnEmitDropped` is told: nothing
    // waits for a later connection, so a new connection starts with the game's own first emit.
    void Emit(const std::string& event, const nlohmann::json& data);
    void OnEmitDropped(DroppedHandler handler);

    // The handshake query is read at each connection attempt, so changes travel with the next.
    void SetQueryParam(const std::string& key, std::string value);
    void SetQuery(QueryParams query);
    QueryParams Query() const;

    // The game's view: changes just before the "connect" and "disconnect" handlers run.
    bool Connected() const;
    const std::string& Id() const;  // the socket id of the current connection; empty when none

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<SocketIoLink> link_;
};

bool IsConnectionEventName(std::string_view name);

}  // namespace engine
