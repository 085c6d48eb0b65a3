#pragma once
#ifdef __EMSCRIPTEN__
// The browser's WebSocket and timers instead of Asio's thread.
#include "platform/net/socket_io_link_web.h"
#else
// The network side of SocketIoClient: one Asio thread running the Engine.IO / Socket.IO state
// machine over a WebSocket transport. It reports what happens as notices from that thread; the
// client carries them to the game's thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/backoff.h"
#include "platform/net/default_websocket_transport.h"
#include "platform/net/engine_io_packet.h"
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
    ~SocketIoLink();  // closes and joins within about closeTimeout + 0.5 s
    SocketIoLink(const SocketIoLink&) = delete;
    SocketIoLink& operator=(const SocketIoLink&) = delete;

    // Thread-safe; each is carried onto the network strand.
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

    // The context goes first so it is destroyed last, after everything bound to it.
    boost::asio::io_context ioc_;
    NetStrand strand_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    SocketIoOptions options_;
    NoticeSink sink_;
    WebSocketTransportFactory transport_;
    mutable std::mutex queryMutex_;
    QueryParams query_;

    // Strand-only state.
    Decoded<SocketUrl> url_;
    State state_ = State::Idle;
    std::shared_ptr<WebSocketTransport> conn_;
    std::uint64_t generation_ = 0;   // callbacks of replaced connections are ignored
    std::uint64_t connections_ = 0;  // Socket.IO connections made so far
    EngineHandshake handshake_;
    Backoff backoff_;
    bool reconnecting_ = false;
    bool skipReconnect_ = false;
    boost::asio::steady_timer pingTimer_;
    boost::asio::steady_timer connectTimer_;
    boost::asio::steady_timer reconnectTimer_;

    std::promise<void> stopped_;
    std::thread thread_;
};

}  // namespace engine
#endif
