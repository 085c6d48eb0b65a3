#pragma once
// The network side of SocketIoClient: the Engine.IO / Socket.IO state machine and its
// reconnection, over a WebSocket transport, on a NetLoop (an Asio thread on the desktop, the
// page's thread in the browser). It reports what happens as notices from that loop; the client
// carries them to the game's thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/backoff.h"
#include "platform/net/internal/engine_io_packet.h"
#include "platform/net/internal/net_loop.h"
#include "platform/net/socket_io_options.h"
#include "platform/net/socket_url.h"

namespace engine {

struct SocketIoNotice {
    // Lifecycle: reconnect, reconnecting, error ...; Event: sent by the server; Dropped: an emit
    // that found no connection (`name` is its event).
    enum class Kind { Connected, Disconnected, Lifecycle, Event, Dropped, Log };
    Kind kind = Kind::Event;
    std::string name;                 // Lifecycle, Event, Dropped: the event name; Connected: the socket id
    nlohmann::json data;              // Lifecycle, Event: the first argument; Disconnected: the reason
    std::uint64_t connection = 0;     // Connected: the number of this connection, from 1
    std::size_t bytes = 0;            // Event: the size of its packet
    LogLevel level = LogLevel::Info;  // Log: `name` holds the line
};

class SocketIoLink {
public:
    using NoticeSink = std::function<void(SocketIoNotice)>;

    SocketIoLink(SocketIoOptions options, NoticeSink sink);
    ~SocketIoLink();  // closes and stops the loop within about closeTimeout + 0.5 s
    SocketIoLink(const SocketIoLink&) = delete;
    SocketIoLink& operator=(const SocketIoLink&) = delete;

    // Thread-safe; each is carried onto the loop.
    void Open();
    void Close();
    // Sends the frame of `event` on connection number `connection` (as its Connected notice
    // said). Any other state drops it with a Dropped notice: an emit never waits for, or leaks
    // into, a later connection.
    void SendEvent(std::uint64_t connection, std::string event, std::string frame);

    void SetQueryParam(const std::string& key, std::string value);
    void SetQuery(QueryParams query);
    QueryParams Query() const;

private:
    enum class State { Idle, Connecting, EngineOpen, Connected, Closed };

    void StartAttempt();
    void OnFrame(const std::string& frame);
    void HandleFrame(const std::string& frame);
    void OnEngineOpen(const std::string& payload);
    void OnSocketPacket(const std::string& payload);
    void OnTransportClosed(const std::string& reason);
    void AttemptFailed(const std::string& message);
    void Refused(const std::string& message);
    void Lost(const std::string& reason, bool reconnect);
    void DropConnection();
    void ScheduleReconnect();
    void ResetPingTimer();
    void CloseNow();
    void Send(std::string frame);

    void Notify(SocketIoNotice notice);
    void Notify(SocketIoNotice::Kind kind, std::string name, nlohmann::json data = nullptr);
    void Lifecycle(std::string name, nlohmann::json data = nullptr);
    void LogLine(LogLevel level, std::string text);

    // The loop goes first so it is destroyed last, after everything bound to it.
    NetLoop loop_;
    SocketIoOptions options_;
    NoticeSink sink_;
    WebSocketTransportFactory transport_;
    mutable std::mutex queryMutex_;
    QueryParams query_;

    // Loop-only state.
    Decoded<SocketUrl> url_;
    State state_ = State::Idle;
    std::shared_ptr<WebSocketTransport> conn_;
    std::uint64_t generation_ = 0;   // callbacks of replaced connections are ignored
    std::uint64_t connections_ = 0;  // Socket.IO connections made so far
    EngineHandshake handshake_;
    Backoff backoff_;
    bool reconnecting_ = false;
    bool skipReconnect_ = false;
    NetTimer pingTimer_;
    NetTimer connectTimer_;
    NetTimer reconnectTimer_;
};

}  // namespace engine
