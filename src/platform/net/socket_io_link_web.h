#pragma once
// The network side of SocketIoClient in the browser: the same Engine.IO / Socket.IO state machine
// and reconnection as the desktop's, over the browser's WebSocket (emscripten's websocket API),
// with the page's timers in place of Asio's. Everything runs on the page's one thread; notices
// still reach the client through its post function, so handlers run in the engine's frame.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/net/backoff.h"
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
    ~SocketIoLink();
    SocketIoLink(const SocketIoLink&) = delete;
    SocketIoLink& operator=(const SocketIoLink&) = delete;

    void Open();
    void Close();
    // Sends the frame of `event` on connection number `connection` (as its Connected notice
    // said); any other state drops it with a Dropped notice, as on the desktop.
    void SendEvent(std::uint64_t connection, std::string event, std::string frame);

    void SetQueryParam(const std::string& key, std::string value);
    void SetQuery(QueryParams query);
    QueryParams Query() const;

    // For the socket's callbacks (C functions of the page).
    struct Socket;
    void OnSocketOpen(std::uint64_t generation);
    void OnSocketText(std::uint64_t generation, std::string text);
    void OnSocketClosed(std::uint64_t generation, std::string reason);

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

    SocketIoOptions options_;
    NoticeSink sink_;
    QueryParams query_;
    Decoded<SocketUrl> url_;
    State state_ = State::Idle;
    int socket_ = 0;  // the page's socket; 0 when none
    bool socketOpen_ = false;
    std::deque<std::string> unsent_;  // frames waiting for the socket to open
    std::uint64_t generation_ = 0;    // callbacks of replaced connections are ignored
    EngineHandshake handshake_;
    Backoff backoff_;
    bool reconnecting_ = false;
    bool skipReconnect_ = false;
    std::uint64_t connections_ = 0;                               // Socket.IO connections made so far
    long pingTimer_ = 0, connectTimer_ = 0, reconnectTimer_ = 0;  // the page's timeout ids
};

}  // namespace engine
