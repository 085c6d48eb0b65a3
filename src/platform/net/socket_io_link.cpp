#include "platform/net/internal/socket_io_link.h"

#include <random>

#include "platform/net/internal/default_websocket_transport.h"
#include "platform/net/internal/socket_io_packet.h"

namespace engine {

namespace {

// A root-namespace Socket.IO packet inside an Engine.IO message frame.
std::string SocketFrame(SocketPacketType type, std::optional<std::uint64_t> ackId = std::nullopt,
                        std::optional<nlohmann::json> data = std::nullopt) {
    SocketPacket packet;
    packet.type = type;
    packet.ackId = ackId;
    packet.data = std::move(data);
    // The Socket.IO packet is encoded first and then wrapped: a connect request goes out as 40, an
    // empty ack of id 7 as 437[].
    return EncodeEnginePacket(EnginePacketType::Message, EncodeSocketPacket(packet));
}

// Seed 0 means a fresh random one; any other value goes to the backoff unchanged.
std::uint32_t SeedOf(const SocketIoOptions& options) {
    return options.seed != 0 ? options.seed : std::random_device{}();
}

// What a refusing server says, in whatever shape it says it.
std::string RefusalText(const std::optional<nlohmann::json>& data) {
    // A plain string is taken as it is, and {"message": "full"} gives "full". No data, or a
    // message that is not a string, falls through to the fixed text.
    if (data && data->is_string()) return data->get<std::string>();
    if (data && data->is_object()) {
        auto message = data->find("message");
        if (message != data->end() && message->is_string()) return message->get<std::string>();
    }
    return "connect error";
}

// Server texts end up in log lines; a long one is cut.
std::string Cut(std::string text) {
    constexpr std::size_t kMax = 200;
    // 200 bytes pass unchanged; 201 become the first 200 and three dots.
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

}  // namespace

// Members are initialised in the order the class declares them, so `loop_` is ready for the
// transport and the timers. The others read `options_`, because the parameter has been moved from
// by then. A url that cannot be parsed is kept as an error for Open to report.
SocketIoLink::SocketIoLink(SocketIoOptions options, NoticeSink sink)
    : loop_([this](const std::string& what) { LogLine(LogLevel::Error, "socket.io: network thread: " + what); }),
      options_(std::move(options)),
      sink_(std::move(sink)),
      transport_(options_.transport ? options_.transport : DefaultWebSocketTransport(loop_)),
      query_(options_.query),
      url_(ParseSocketUrl(options_.url)),
      backoff_(options_.backoff, SeedOf(options_)),
      pingTimer_(loop_),
      connectTimer_(loop_),
      reconnectTimer_(loop_) {}

SocketIoLink::~SocketIoLink() {
    // Queued before Stop, so the goodbye is already in line when the loop is told to end. With a
    // closeTimeout of 2 s, Stop is given 2.5 s.
    loop_.Post([this] { CloseNow(); });
    loop_.Stop(options_.closeTimeout + std::chrono::milliseconds(500));
}

void SocketIoLink::Open() {
    loop_.Post([this] {
        // An attempt or connection under way is left alone. Idle includes the wait before a
        // reconnection: Open then starts at once, and the old timer, if it fires during this
        // attempt, finds `reconnecting_` false and does nothing.
        if (state_ != State::Idle && state_ != State::Closed) return;
        if (!url_) {
            LogLine(LogLevel::Error, "socket.io: " + url_.error());
            Lifecycle("error", url_.error());
            return;
        }
        // Lifts the hold left by Close, a refusal or a server disconnect.
        skipReconnect_ = false;
        reconnecting_ = false;
        backoff_.Reset();
        StartAttempt();
    });
}

void SocketIoLink::Close() {
    loop_.Post([this] { CloseNow(); });
}

void SocketIoLink::SendEvent(std::uint64_t connection, std::string event, std::string frame) {
    loop_.Post([this, connection, event = std::move(event), frame = std::move(frame)]() mutable {
        // Checked here on the loop, since the connection may have changed after the caller asked:
        // an emit tagged 1 is dropped once connection 2 has taken over.
        if (state_ == State::Connected && connection == connections_) {
            Send(std::move(frame));
            return;
        }
        Notify(SocketIoNotice::Kind::Dropped, std::move(event));
    });
}

void SocketIoLink::SetQueryParam(const std::string& key, std::string value) {
    // The game's thread may write the query while StartAttempt reads it on the loop.
    std::lock_guard lock(queryMutex_);
    // The prefix is needed, because the method's own name hides the free function.
    engine::SetQueryParam(query_, key, std::move(value));
}

void SocketIoLink::SetQuery(QueryParams query) {
    std::lock_guard lock(queryMutex_);
    query_ = std::move(query);
}

QueryParams SocketIoLink::Query() const {
    // The copy is made under the lock, so the caller can read it afterwards without one.
    std::lock_guard lock(queryMutex_);
    return query_;
}

void SocketIoLink::StartAttempt() {
    state_ = State::Connecting;
    // Each attempt gets its own number; the callbacks below keep it and compare it once they are
    // on the loop, the only place `generation_` may be read.
    const std::uint64_t generation = ++generation_;
    // Whatever thread the transport calls from, the state machine runs on the loop.
    WebSocketCallbacks callbacks;
    callbacks.onText = [this, generation](std::string text) {
        loop_.Dispatch([this, generation, text = std::move(text)] {
            if (generation == generation_) OnFrame(text);
        });
    };
    callbacks.onClose = [this, generation](std::string reason, bool) {
        loop_.Dispatch([this, generation, reason = std::move(reason)] {
            if (generation == generation_) OnTransportClosed(reason);
        });
    };
    WebSocketOptions wsOptions;
    wsOptions.connectTimeout = options_.connectTimeout;
    wsOptions.closeTimeout = options_.closeTimeout;
    wsOptions.sendTimeout = options_.sendTimeout;
    wsOptions.limits = options_.limits;
    conn_ = transport_(std::move(callbacks), wsOptions);
    // Counts as a failed attempt like any other, so a retry may follow.
    if (!conn_) return AttemptFailed("no transport");
    conn_->Connect(url_->host, url_->port, HandshakeTarget(url_.value(), Query()));

    // Covers the whole handshake up to the connect reply, so a server that opens the socket but
    // never answers ends here too.
    connectTimer_.Start(options_.connectTimeout, [this, generation] {
        if (generation != generation_) return;
        if (state_ == State::Connecting || state_ == State::EngineOpen) AttemptFailed("timeout");
    });
}

void SocketIoLink::OnFrame(const std::string& frame) {
    // Nothing a server sends may unwind the loop: a frame that trips anything is
    // dropped with one line and the connection goes on.
    try {
        HandleFrame(frame);
    } catch (const std::exception& e) {
        LogLine(LogLevel::Warning, std::string("socket.io: dropped a frame: ") + e.what());
    } catch (...) {
        LogLine(LogLevel::Warning, "socket.io: dropped a frame");
    }
}

void SocketIoLink::HandleFrame(const std::string& frame) {
    auto packet = DecodeEnginePacket(frame);
    if (!packet) {
        LogLine(LogLevel::Warning, "socket.io: ignored frame: " + packet.error());
        return;
    }
    switch (packet->type) {
        case EnginePacketType::Open:
            OnEngineOpen(packet->payload);
            break;
        case EnginePacketType::Ping:
            // In Engine.IO v4 the server pings and the client answers. After the handshake only a
            // ping moves the deadline; other frames leave it as it is.
            Send(EncodeEnginePacket(EnginePacketType::Pong));
            ResetPingTimer();
            break;
        case EnginePacketType::Close:
            // Handled as a lost transport, which allows a reconnection, unlike the Socket.IO
            // Disconnect packet below.
            OnTransportClosed("closed by server");
            break;
        case EnginePacketType::Message:
            OnSocketPacket(packet->payload);
            break;
        default:
            break;
    }
}

void SocketIoLink::OnEngineOpen(const std::string& payload) {
    // A second open packet is ignored, so it cannot replace the ping times in use.
    if (state_ != State::Connecting) return;
    auto handshake = DecodeEngineHandshake(payload);
    if (!handshake) return AttemptFailed(handshake.error());
    handshake_ = std::move(handshake).value();
    state_ = State::EngineOpen;
    ResetPingTimer();
    // Engine.IO is open now, but the root namespace still has to be joined; Connected waits for
    // the server's reply.
    Send(SocketFrame(SocketPacketType::Connect));
}

void SocketIoLink::OnSocketPacket(const std::string& payload) {
    auto decoded = DecodeSocketPacket(payload);
    if (!decoded) {
        LogLine(LogLevel::Warning, "socket.io: ignored packet: " + decoded.error());
        return;
    }
    const SocketPacket& packet = decoded.value();
    if (packet.nsp != "/") return;
    switch (packet.type) {
        case SocketPacketType::Connect: {
            if (state_ != State::EngineOpen) return;
            // Missing data becomes an empty object, and find on JSON that is not an object gives
            // end(), so both fail as a reply without sid.
            const nlohmann::json data = packet.data.value_or(nlohmann::json::object());
            auto sid = data.find("sid");
            if (sid == data.end() || !sid->is_string()) return AttemptFailed("connect reply without sid");
            state_ = State::Connected;
            connectTimer_.Cancel();
            // Told before Reset, which clears the count, and before the Connected notice, so the
            // game hears "reconnect" ahead of "connect".
            if (reconnecting_) Lifecycle("reconnect", backoff_.Attempts());
            reconnecting_ = false;
            backoff_.Reset();
            SocketIoNotice notice;
            notice.kind = SocketIoNotice::Kind::Connected;
            notice.name = sid->get<std::string>();
            notice.data = data;
            // This number comes back with SendEvent and tells a late emit from a current one.
            notice.connection = ++connections_;
            Notify(std::move(notice));
            break;
        }
        case SocketPacketType::ConnectError:
            if (state_ == State::EngineOpen) Refused(RefusalText(packet.data));
            break;
        case SocketPacketType::Disconnect:
            // The server sent us away: like the reference client, we stay away until told.
            if (state_ == State::Connected) Lost("io server disconnect", false);
            break;
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent: {
            if (state_ != State::Connected) return;
            // We never wait for acks ourselves, but a server that asks for one gets an empty one.
            if (packet.ackId) {
                Send(SocketFrame(SocketPacketType::Ack, packet.ackId, nlohmann::json::array()));
            }
            // Checked after the ack, so a server waiting for one is answered even though the event
            // is not delivered.
            if (packet.type == SocketPacketType::BinaryEvent) {
                LogLine(LogLevel::Warning, "socket.io: binary events are not supported");
                return;
            }
            const nlohmann::json& args = *packet.data;
            SocketIoNotice notice;
            notice.kind = SocketIoNotice::Kind::Event;
            // A name that is not a string makes get throw, and OnFrame then drops the frame.
            notice.name = args[0].get<std::string>();
            // ["move", 5, 6] gives the name move and the data 5, and the 6 is not passed on;
            // ["move"] gives null.
            notice.data = args.size() > 1 ? args[1] : nlohmann::json();
            notice.bytes = payload.size();
            Notify(std::move(notice));
            break;
        }
        default:
            break;
    }
}

// While connected, the exact reason goes only to the log and the game is told "transport close";
// during the handshake the reason itself becomes the error message. In Idle or Closed there is
// nothing left to end.
void SocketIoLink::OnTransportClosed(const std::string& reason) {
    if (state_ == State::Connected) {
        LogLine(LogLevel::Info, "socket.io: connection closed: " + reason);
        Lost("transport close", true);
    } else if (state_ == State::Connecting || state_ == State::EngineOpen) {
        AttemptFailed(reason);
    }
}

void SocketIoLink::AttemptFailed(const std::string& message) {
    DropConnection();
    state_ = State::Idle;
    Lifecycle("connect_error", message);
    Lifecycle("error", message);
    // Set only if this attempt was itself a reconnection, so a failed first attempt gives no
    // "reconnect_error".
    if (reconnecting_) {
        Lifecycle("reconnect_error", message);
        // Must be cleared before ScheduleReconnect, which does nothing while it is set; otherwise
        // the first failed reconnection would also be the last.
        reconnecting_ = false;
    }
    ScheduleReconnect();
}

void SocketIoLink::Refused(const std::string& message) {
    // A refused handshake is the server's answer, not a failure to reach it: the reference
    // client reports it and stays down until the next Open.
    DropConnection();
    state_ = State::Closed;
    skipReconnect_ = true;
    reconnecting_ = false;
    reconnectTimer_.Cancel();
    const std::string text = "server refused: " + Cut(message);
    Lifecycle("connect_error", text);
    Lifecycle("error", text);
}

void SocketIoLink::Lost(const std::string& reason, bool reconnect) {
    DropConnection();
    state_ = reconnect ? State::Idle : State::Closed;
    if (!reconnect) skipReconnect_ = true;
    Notify(SocketIoNotice::Kind::Disconnected, {}, reason);
    // The count starts over with each loss, so a new outage gets the full number of attempts.
    backoff_.Reset();
    if (reconnect) ScheduleReconnect();
}

void SocketIoLink::DropConnection() {
    // Goes first, so a close callback set off by Close below already carries an old generation.
    // `state_` and the reconnect timer are left to the caller.
    ++generation_;
    pingTimer_.Cancel();
    connectTimer_.Cancel();
    if (conn_) conn_->Close();
    conn_.reset();
}

void SocketIoLink::ScheduleReconnect() {
    if (!options_.reconnection || skipReconnect_ || reconnecting_) return;
    // With 3 attempts allowed, the first failure and the next two schedule attempts 1, 2 and 3;
    // the failure after that finds 3 and gives up. The state stays Idle, so Open can start again.
    if (backoff_.Attempts() >= options_.reconnectionAttempts) {
        backoff_.Reset();
        Lifecycle("reconnect_failed");
        return;
    }
    const auto delay = backoff_.Next();
    // Stays set through the wait and the attempt, which is how the connect reply and AttemptFailed
    // know that this was a reconnection.
    reconnecting_ = true;
    reconnectTimer_.Start(delay, [this] {
        if (skipReconnect_ || !reconnecting_) return;
        Lifecycle("reconnect_attempt", backoff_.Attempts());
        Lifecycle("reconnecting", backoff_.Attempts());
        StartAttempt();
    });
}

void SocketIoLink::ResetPingTimer() {
    const std::uint64_t generation = generation_;
    // An interval of 25 s and a timeout of 20 s allow 45 s from one ping to the next.
    pingTimer_.Start(handshake_.pingInterval + handshake_.pingTimeout, [this, generation] {
        if (generation != generation_) return;
        if (state_ == State::Connected) {
            Lost("ping timeout", true);
        } else if (state_ == State::EngineOpen) {
            AttemptFailed("ping timeout");
        }
    });
}

void SocketIoLink::CloseNow() {
    skipReconnect_ = true;
    reconnecting_ = false;
    reconnectTimer_.Cancel();
    // Remembered because the state is already Closed when the notice goes out. A second call finds
    // Closed and tells the game nothing.
    const bool wasConnected = state_ == State::Connected;
    if (wasConnected) {
        // Sent before DropConnection, which takes away the connection Send needs.
        Send(SocketFrame(SocketPacketType::Disconnect));
    }
    DropConnection();
    state_ = State::Closed;
    if (wasConnected) Notify(SocketIoNotice::Kind::Disconnected, {}, "io client disconnect");
}

void SocketIoLink::Send(std::string frame) {
    // Without a connection the frame is dropped silently.
    if (conn_) conn_->Send(std::move(frame));
}

void SocketIoLink::Notify(SocketIoNotice notice) {
    if (sink_) sink_(std::move(notice));
}

void SocketIoLink::Notify(SocketIoNotice::Kind kind, std::string name, nlohmann::json data) {
    SocketIoNotice notice;
    notice.kind = kind;
    notice.name = std::move(name);
    notice.data = std::move(data);
    Notify(std::move(notice));
}

void SocketIoLink::Lifecycle(std::string name, nlohmann::json data) {
    Notify(SocketIoNotice::Kind::Lifecycle, std::move(name), std::move(data));
}

// Log lines leave as notices too, so they take the same way to the game's thread as the events.
void SocketIoLink::LogLine(LogLevel level, std::string text) {
    SocketIoNotice notice;
    notice.kind = SocketIoNotice::Kind::Log;
    notice.name = std::move(text);
    notice.level = level;
    Notify(std::move(notice));
}

}  // namespace engine
