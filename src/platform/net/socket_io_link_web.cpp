/*
 * Runs the Socket.IO state machine in a web page, on the browser's own WebSocket. Calls act at
 * once on the page's thread, with no loop or lock between. The page reports to plain functions,
 * which find the link and attempt of a socket in a shared map and pass the event on; from there
 * frames go through the Engine.IO and Socket.IO layers and come out as notices to the sink. A
 * generation number, raised with each attempt and each drop, silences late events and the connect
 * and ping timers. Frames sent before the socket opens wait in a queue that goes with the
 * connection.
 */
#include "platform/net/socket_io_link.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/websocket.h>

#include <map>
#include <random>

#include "platform/net/socket_io_packet.h"

namespace engine {
namespace {

std::string SocketFrame(SocketPacketType type, std::optional<std::uint64_t> ackId = std::nullopt,
                        std::optional<nlohmann::json> data = std::nullopt) {
    SocketPacket packet;
    packet.type = type;
    packet.ackId = ackId;
    packet.data = std::move(data);
    // Two layers: the Socket.IO packet becomes the payload of an Engine.IO message, so a
    // disconnect goes out as 41.
    return EncodeEnginePacket(EnginePacketType::Message, EncodeSocketPacket(packet));
}

// A seed of 0 is replaced by a random one; any other is passed on as given.
std::uint32_t SeedOf(const SocketIoOptions& options) {
    return options.seed != 0 ? options.seed : std::random_device{}();
}

// Takes a bare string, or the "message" of an object if that is a string. {"message": 5} and
// missing data both give the fixed text.
std::string RefusalText(const std::optional<nlohmann::json>& data) {
    if (data && data->is_string()) return data->get<std::string>();
    if (data && data->is_object()) {
        auto message = data->find("message");
        if (message != data->end() && message->is_string()) return message->get<std::string>();
    }
    return "connect error";
}

// The limit is in bytes and leaves out the dots, so the longest result has 203.
std::string Cut(std::string text) {
    constexpr std::size_t kMax = 200;
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

// What each page socket belongs to: its link and the attempt it was made for. A link that is gone
// or has moved on finds no entry, or an old generation, and the callback does nothing.
struct Owner {
    // Not owned. DropConnection erases the entry, and the link's destructor goes through it, so
    // the pointer does not outlast the link.
    SocketIoLink* link;
    std::uint64_t generation;
};
// One map for all links of the page, built on first use. The page's callbacks are plain functions,
// and this is how they get from a socket number to a link.
std::map<int, Owner>& Owners() {
    static std::map<int, Owner> owners;
    return owners;
}

// The pointer is good only until the entry is erased, which the link may do while it handles the
// event; so callers read the generation out before they call and do not use the pointer after.
const Owner* OwnerOf(int socket) {
    auto it = Owners().find(socket);
    return it == Owners().end() ? nullptr : &it->second;
}

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent* e, void*) {
    if (const Owner* o = OwnerOf(e->socket)) o->link->OnSocketOpen(o->generation);
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void*) {
    const Owner* o = OwnerOf(e->socket);
    // Binary frames are skipped. So is a length of 0, for which the subtraction below would wrap
    // round to a huge size; the text "2" arrives with a length of 2 and gives one character.
    if (!o || !e->isText || e->numBytes == 0) return EM_TRUE;
    // Text frames arrive with their terminating zero counted.
    o->link->OnSocketText(o->generation, std::string(reinterpret_cast<const char*>(e->data), e->numBytes - 1));
    return EM_TRUE;
}

// A browser follows an error with a close event. Whichever comes first drops the connection and
// its map entry, so the second finds no owner and one failure is not told twice.
EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent* e, void*) {
    if (const Owner* o = OwnerOf(e->socket)) o->link->OnSocketClosed(o->generation, "connection failed");
    return EM_TRUE;
}

// The close code goes into the reason: code 1006 gives "closed (1006)".
EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void*) {
    if (const Owner* o = OwnerOf(e->socket))
        o->link->OnSocketClosed(o->generation, "closed (" + std::to_string(e->code) + ")");
    return EM_TRUE;
}

// A page timer that calls `fn` once; the id cancels it.
long After(std::chrono::milliseconds delay, std::function<void()> fn) {
    // The page's timer takes only a plain function and one pointer, so the callable is put on the
    // heap and the pointer stands for it.
    auto* task = new std::function<void()>(std::move(fn));
    return emscripten_set_timeout(
        [](void* p) {
            auto* t = static_cast<std::function<void()>*>(p);
            (*t)();
            // Freed only after the call, so what the function captured stays valid while it runs,
            // even if it starts another timer.
            delete t;
        },
        static_cast<double>(delay.count()), task);
}

// Cancelled timers leak their small task: the page gives no hook to free it, and they are few.
void Cancel(long& timer) {
    // An id of 0 means no timer is waiting. Taking the id by reference lets it be zeroed here, so
    // a second cancel does nothing.
    if (timer) emscripten_clear_timeout(timer);
    timer = 0;
}

}  // namespace

// `options` is moved first, so the members after it read `options_`. A url that cannot be parsed
// does not stop construction; the error waits for Open.
SocketIoLink::SocketIoLink(SocketIoOptions options, NoticeSink sink)
    : options_(std::move(options)),
      sink_(std::move(sink)),
      query_(options_.query),
      url_(ParseSocketUrl(options_.url)),
      backoff_(options_.backoff, SeedOf(options_)) {}

SocketIoLink::~SocketIoLink() {
    sink_ = nullptr;  // nothing is told once the client is going
    // Still sends the goodbye if connected, then erases the map entry and cancels the timers,
    // whose functions hold `this`.
    CloseNow();
    Cancel(reconnectTimer_);
}

void SocketIoLink::Open() {
    // Does nothing while an attempt or a connection is under way.
    if (state_ != State::Idle && state_ != State::Closed) return;
    // No attempt starts and the state stays as it was, so a bad url is reported again on each Open
    // and no retry is scheduled.
    if (!url_) {
        LogLine(LogLevel::Error, "socket.io: " + url_.error());
        Lifecycle("error", url_.error());
        return;
    }
    // Undoes the hold that Close, a refusal or a server disconnect puts on reconnecting.
    skipReconnect_ = false;
    reconnecting_ = false;
    backoff_.Reset();
    StartAttempt();
}

void SocketIoLink::Close() {
    CloseNow();
}

void SocketIoLink::SendEvent(std::uint64_t connection, std::string event, std::string frame) {
    // Both parts are needed: after a reconnection the state is Connected again, but an emit tagged
    // 1 must not go out on connection 2.
    if (state_ == State::Connected && connection == connections_) {
        Send(std::move(frame));
        return;
    }
    Notify(SocketIoNotice::Kind::Dropped, std::move(event));
}

void SocketIoLink::SetQueryParam(const std::string& key, std::string value) {
    // Without the prefix the name would mean this method, which takes two arguments, and not the
    // free function.
    engine::SetQueryParam(query_, key, std::move(value));
}

void SocketIoLink::SetQuery(QueryParams query) {
    query_ = std::move(query);
}

QueryParams SocketIoLink::Query() const {
    return query_;
}

void SocketIoLink::StartAttempt() {
    state_ = State::Connecting;
    // The number goes into the map entry and the timer below, so events of an earlier attempt no
    // longer match.
    const std::uint64_t generation = ++generation_;
    const std::string address =
        "ws://" + url_->host + ":" + std::to_string(url_->port) + HandshakeTarget(url_.value(), Query());
    EmscriptenWebSocketCreateAttributes attrs;
    emscripten_websocket_init_create_attributes(&attrs);
    // Only a pointer is stored, so `address` must live until the socket has been made.
    attrs.url = address.c_str();
    attrs.protocols = nullptr;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attrs);
    // A valid socket is a positive number. On failure `socket_` is still 0, so AttemptFailed has
    // nothing to close and goes on to plan a retry.
    if (socket <= 0) {
        AttemptFailed("the page cannot open a WebSocket to " + address);
        return;
    }
    socket_ = socket;
    socketOpen_ = false;
    // Entered before the callbacks are set, so the first event already finds its owner.
    Owners()[socket] = {this, generation};
    emscripten_websocket_set_onopen_callback(socket, nullptr, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, nullptr, OnMessage);
    emscripten_websocket_set_onerror_callback(socket, nullptr, OnError);
    emscripten_websocket_set_onclose_callback(socket, nullptr, OnClose);

    // Runs until the server's connect reply, so it also ends an attempt whose socket opened but
    // whose handshake stalled.
    connectTimer_ = After(options_.connectTimeout, [this, generation] {
        // The timer has fired, so its id is forgotten before AttemptFailed tries to cancel it.
        connectTimer_ = 0;
        if (generation != generation_) return;
        if (state_ == State::Connecting || state_ == State::EngineOpen) AttemptFailed("timeout");
    });
}

void SocketIoLink::OnSocketOpen(std::uint64_t generation) {
    if (generation != generation_) return;
    socketOpen_ = true;
    // Sends the waiting frames in the order they were given. The flag is already set, so later
    // frames go straight out.
    while (!unsent_.empty()) {
        emscripten_websocket_send_utf8_text(socket_, unsent_.front().c_str());
        unsent_.pop_front();
    }
}

void SocketIoLink::OnSocketText(std::uint64_t generation, std::string text) {
    if (generation == generation_) OnFrame(text);
}

void SocketIoLink::OnSocketClosed(std::uint64_t generation, std::string reason) {
    // The reason was passed by value, so it stays valid when the drop erases the socket's map
    // entry.
    if (generation == generation_) OnTransportClosed(reason);
}

void SocketIoLink::OnFrame(const std::string& frame) {
    // Nothing a server sends may unwind the page's event loop: a frame that trips anything is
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
            // Under Engine.IO v4 the ping comes from the server. The answer keeps the server
            // content, and the restarted timer watches for its next ping.
            Send(EncodeEnginePacket(EnginePacketType::Pong));
            ResetPingTimer();
            break;
        case EnginePacketType::Close:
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
    // Only the first open packet of an attempt counts; a later one would overwrite the ping times
    // in use.
    if (state_ != State::Connecting) return;
    auto handshake = DecodeEngineHandshake(payload);
    if (!handshake) return AttemptFailed(handshake.error());
    handshake_ = std::move(handshake).value();
    state_ = State::EngineOpen;
    // Started here because the interval and timeout are known only from the handshake.
    ResetPingTimer();
    Send(SocketFrame(SocketPacketType::Connect));
}

void SocketIoLink::OnSocketPacket(const std::string& payload) {
    auto decoded = DecodeSocketPacket(payload);
    if (!decoded) {
        LogLine(LogLevel::Warning, "socket.io: ignored packet: " + decoded.error());
        return;
    }
    const SocketPacket& packet = decoded.value();
    // Only the root namespace is used, so packets for others are dropped without a log line.
    if (packet.nsp != "/") return;
    switch (packet.type) {
        case SocketPacketType::Connect: {
            if (state_ != State::EngineOpen) return;
            // With no data, or data that is not an object, find gives end() and the attempt fails
            // below.
            const nlohmann::json data = packet.data.value_or(nlohmann::json::object());
            auto sid = data.find("sid");
            if (sid == data.end() || !sid->is_string()) return AttemptFailed("connect reply without sid");
            state_ = State::Connected;
            Cancel(connectTimer_);
            // The count must be read before Reset, and the game must hear "reconnect" ahead of the
            // Connected notice.
            if (reconnecting_) Lifecycle("reconnect", backoff_.Attempts());
            reconnecting_ = false;
            backoff_.Reset();
            SocketIoNotice notice;
            notice.kind = SocketIoNotice::Kind::Connected;
            notice.name = sid->get<std::string>();
            notice.data = data;
            // The first connection is 1, the next 2; SendEvent compares against the latest number.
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
            if (packet.ackId) Send(SocketFrame(SocketPacketType::Ack, packet.ackId, nlohmann::json::array()));
            // Comes after the ack, so the server gets its answer even for an event that is not
            // passed on.
            if (packet.type == SocketPacketType::BinaryEvent) {
                LogLine(LogLevel::Warning, "socket.io: binary events are not supported");
                return;
            }
            const nlohmann::json& args = *packet.data;
            SocketIoNotice notice;
            notice.kind = SocketIoNotice::Kind::Event;
            // get throws if the name is not a string; OnFrame catches it and the connection goes
            // on.
            notice.name = args[0].get<std::string>();
            // Only the first argument is kept: ["hit", 3, 4] gives 3, and ["hit"] gives null.
            notice.data = args.size() > 1 ? args[1] : nlohmann::json();
            // The packet's size lets the client limit how many bytes of events wait for the game.
            notice.bytes = payload.size();
            Notify(std::move(notice));
            break;
        }
        default:
            break;
    }
}

// A loss while connected is a disconnect, but before that it is a failed attempt, with the reason
// as its message. In Idle and Closed it is ignored.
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
    if (reconnecting_) {
        Lifecycle("reconnect_error", message);
        // ScheduleReconnect returns at once while this is set, so it is cleared first to let the
        // next attempt be planned.
        reconnecting_ = false;
    }
    ScheduleReconnect();
}

void SocketIoLink::Refused(const std::string& message) {
    // A refused handshake is the server's answer, not a failure to reach it: stay down until the
    // next Open.
    DropConnection();
    state_ = State::Closed;
    skipReconnect_ = true;
    reconnecting_ = false;
    Cancel(reconnectTimer_);
    const std::string text = "server refused: " + Cut(message);
    Lifecycle("connect_error", text);
    Lifecycle("error", text);
}

void SocketIoLink::Lost(const std::string& reason, bool reconnect) {
    DropConnection();
    state_ = reconnect ? State::Idle : State::Closed;
    if (!reconnect) skipReconnect_ = true;
    Notify(SocketIoNotice::Kind::Disconnected, {}, reason);
    // Each loss starts counting from the beginning, whatever earlier outages used up.
    backoff_.Reset();
    if (reconnect) ScheduleReconnect();
}

void SocketIoLink::DropConnection() {
    // Raised first, so whatever still arrives for this connection no longer matches.
    ++generation_;
    Cancel(pingTimer_);
    Cancel(connectTimer_);
    if (socket_) {
        // Erased before the close, so the close event finds no owner and our own closing is not
        // taken for a loss.
        Owners().erase(socket_);
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);
    }
    socket_ = 0;
    socketOpen_ = false;
    // Frames that never went out belong to this connection and must not reach the next.
    unsent_.clear();
}

void SocketIoLink::ScheduleReconnect() {
    if (!options_.reconnection || skipReconnect_ || reconnecting_) return;
    // With 2 attempts allowed, the first failure plans attempt 1, the next plans 2, and the one
    // after finds 2 and reports "reconnect_failed".
    if (backoff_.Attempts() >= options_.reconnectionAttempts) {
        backoff_.Reset();
        Lifecycle("reconnect_failed");
        return;
    }
    const auto delay = backoff_.Next();
    // Kept through the wait and the attempt; a success then reports "reconnect", a failure
    // "reconnect_error".
    reconnecting_ = true;
    reconnectTimer_ = After(delay, [this] {
        reconnectTimer_ = 0;
        if (skipReconnect_ || !reconnecting_) return;
        Lifecycle("reconnect_attempt", backoff_.Attempts());
        Lifecycle("reconnecting", backoff_.Attempts());
        StartAttempt();
    });
}

void SocketIoLink::ResetPingTimer() {
    const std::uint64_t generation = generation_;
    // After does not replace a running timer. Left alone, the old one would fire with the same
    // generation and end a connection that is still being pinged.
    Cancel(pingTimer_);
    // The deadline is the sum: 25 s and 20 s give 45 s without a ping.
    pingTimer_ = After(handshake_.pingInterval + handshake_.pingTimeout, [this, generation] {
        pingTimer_ = 0;
        if (generation != generation_) return;
        if (state_ == State::Connected)
            Lost("ping timeout", true);
        else if (state_ == State::EngineOpen)
            AttemptFailed("ping timeout");
    });
}

void SocketIoLink::CloseNow() {
    skipReconnect_ = true;
    reconnecting_ = false;
    Cancel(reconnectTimer_);
    // Read before the state changes, so only a game that was told of a connection is told of its
    // end.
    const bool wasConnected = state_ == State::Connected;
    // Must come before DropConnection, which closes the socket.
    if (wasConnected) Send(SocketFrame(SocketPacketType::Disconnect));
    DropConnection();
    state_ = State::Closed;
    if (wasConnected) Notify(SocketIoNotice::Kind::Disconnected, {}, "io client disconnect");
}

void SocketIoLink::Send(std::string frame) {
    if (!socket_) return;
    // The page cannot send until the socket has opened, so the frame waits for OnSocketOpen.
    if (!socketOpen_) {
        unsent_.push_back(std::move(frame));
        return;
    }
    emscripten_websocket_send_utf8_text(socket_, frame.c_str());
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

void SocketIoLink::LogLine(LogLevel level, std::string text) {
    // Without a sink, as during destruction, the line is dropped.
    if (!sink_) return;
    SocketIoNotice notice;
    notice.kind = SocketIoNotice::Kind::Log;
    notice.name = std::move(text);
    notice.level = level;
    sink_(std::move(notice));
}

}  // namespace engine
