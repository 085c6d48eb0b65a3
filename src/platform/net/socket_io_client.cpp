/*
 * Joins the game's thread to the network link. Notices from the link reach a sink, which wraps
 * each one in a task and hands it to the post function; the task then updates the connection state
 * and calls the handlers. Calls in the other direction go straight to the link, which carries them
 * onto its own loop. State that tasks need lives in a shared block, so they can outlast the
 * client. Server events are counted against two limits between arrival and handling.
 */
#include "platform/net/socket_io_client.h"

#include <array>
#include <atomic>

#include "platform/core/log.h"
#include "platform/net/internal/socket_io_link.h"
#include "platform/net/internal/socket_io_packet.h"

namespace engine {

bool IsConnectionEventName(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "connect",          "disconnect", "error",        "connect_error",
        "reconnect_error",  "reconnect",  "reconnecting", "reconnect_attempt",
        "reconnect_failed", "connecting"};
    for (std::string_view known : kNames) {
        if (name == known) return true;
    }
    return false;
}

// Lives on the game's thread; posted tasks hold it, so a task that outlives the client finds
// `alive` false instead of a dangling client. The counters are shared with the network thread.
struct SocketIoClient::Shared {
    std::atomic<bool> alive{true};
    // Plain fields suffice because only applied notices write them, on the game's thread. They
    // trail the link's own state until the notice's task has run.
    bool connected = false;
    std::uint64_t connection = 0;  // the link's number of the connection the game saw connect
    std::string id;
    std::map<std::string, std::vector<Handler>> handlers;
    std::vector<DroppedHandler> droppedHandlers;

    // Server events posted but not yet handled, and those dropped for want of room.
    std::atomic<std::size_t> pendingEvents{0};
    std::atomic<std::size_t> pendingBytes{0};
    std::atomic<std::size_t> droppedEvents{0};

    // Held by a posted server event until its task is run or thrown away, whichever comes first.
    struct Pending {
        // Keeps the counters alive for the destructor, even when the client is already gone.
        std::shared_ptr<Shared> shared;
        std::size_t bytes = 0;
        ~Pending();
    };

    // Calls the handlers in the order they were added; one that throws is logged and the rest
    // still run. Because of the copy, a handler added during the call first hears the next event
    // of that name.
    void Dispatch(const std::string& name, const nlohmann::json& data) {
        auto it = handlers.find(name);
        if (it == handlers.end()) return;
        // A handler may add handlers; walk a copy.
        const std::vector<Handler> current = it->second;
        for (const Handler& handler : current) {
            try {
                handler(data);
            } catch (const std::exception& e) {
                Log::Error("socket.io: handler of \"" + name + "\" failed: " + e.what());
            } catch (...) {
                Log::Error("socket.io: handler of \"" + name + "\" failed");
            }
        }
    }

    // Reached in two ways: at once from Emit when the game sees no connection, or later through a
    // notice when the link found the connection gone.
    void Dropped(const std::string& event) {
        const std::vector<DroppedHandler> current = droppedHandlers;
        for (const DroppedHandler& handler : current) {
            try {
                handler(event);
            } catch (...) {
                Log::Error("socket.io: dropped-emit handler failed");
            }
        }
    }

    void Apply(const SocketIoNotice& notice) {
        switch (notice.kind) {
            case SocketIoNotice::Kind::Connected:
                // The state is set before the handlers run, so a "connect" handler can already
                // emit on this connection and read its id.
                connected = true;
                connection = notice.connection;
                id = notice.name;
                Dispatch("connect", notice.data);
                break;
            case SocketIoNotice::Kind::Disconnected:
                // Cleared before the handlers run, so an emit from a "disconnect" handler goes to
                // the dropped-emit handlers instead of the link.
                connected = false;
                connection = 0;
                id.clear();
                Dispatch("disconnect", notice.data);
                break;
            case SocketIoNotice::Kind::Lifecycle:
                Dispatch(notice.name, notice.data);
                break;
            case SocketIoNotice::Kind::Event:
                // The exchange reads and clears in one step, so a drop counted meanwhile on the
                // network thread is kept for the next report. After 3 drops, the next event that
                // gets through logs one warning with 3.
                if (const std::size_t dropped = droppedEvents.exchange(0)) {
                    Log::Warning("socket.io: " + std::to_string(dropped) +
                                 " server events dropped while the game was behind");
                }
                // Lifecycle and server events share one handler map; without this check a server
                // event named "connect" would run the handlers meant for a real connection.
                if (IsConnectionEventName(notice.name)) {
                    Log::Warning("socket.io: server event \"" + notice.name + "\" shadows a connection event; dropped");
                    return;
                }
                Dispatch(notice.name, notice.data);
                break;
            case SocketIoNotice::Kind::Dropped:
                Dropped(notice.name);
                break;
            case SocketIoNotice::Kind::Log:
                Log::Write(notice.level, notice.name);
                break;
        }
    }
};

SocketIoClient::Shared::Pending::~Pending() {
    shared->pendingEvents.fetch_sub(1);
    shared->pendingBytes.fetch_sub(bytes);
}

SocketIoClient::SocketIoClient(SocketIoOptions options, Post post) : shared_(std::make_shared<Shared>()) {
    // Without a post function the connected flag never becomes true, so emits end in the
    // dropped-emit handlers.
    if (!post) Log::Error("socket.io: no post function given; no event will be delivered");
    // Both limits are copied here because the options are moved into the link below.
    const std::size_t maxEvents = options.maxPendingEvents;
    const std::size_t maxBytes = options.maxPendingEventBytes;
    auto sink = [post = std::move(post), shared = shared_, maxEvents, maxBytes](SocketIoNotice notice) {
        if (!post) return;
        std::shared_ptr<Shared::Pending> pending;
        if (notice.kind == SocketIoNotice::Kind::Event) {
            // A server that sends faster than the game handles must not grow memory without end.
            if (shared->pendingEvents.load() >= maxEvents || shared->pendingBytes.load() + notice.bytes > maxBytes) {
                shared->droppedEvents.fetch_add(1);
                return;
            }
            // Test and add are separate steps, which holds because the sink runs for one event at
            // a time; the game's thread only lowers the counts in between.
            shared->pendingEvents.fetch_add(1);
            shared->pendingBytes.fetch_add(notice.bytes);
            // Built in place: a moved-from copy would give its share back twice.
            pending.reset(new Shared::Pending{shared, notice.bytes});
        }
        // Copies of the task share one Pending, so the room is given back once, when the last copy
        // is destroyed, whether or not the task ran.
        post([shared, pending, notice = std::move(notice)] {
            if (shared->alive) shared->Apply(notice);
        });
    };
    link_ = std::make_unique<SocketIoLink>(std::move(options), std::move(sink));
}

SocketIoClient::~SocketIoClient() {
    // Goes first: notices may still be posted while the link shuts down, and their tasks must find
    // the flag false. Destroying the link then blocks until its loop has stopped.
    shared_->alive = false;
    link_.reset();
}

void SocketIoClient::Open() {
    link_->Open();
}

void SocketIoClient::Close() {
    link_->Close();
}

void SocketIoClient::On(const std::string& event, Handler handler) {
    // An empty handler is ignored, since calling it later would throw.
    if (handler) shared_->handlers[event].push_back(std::move(handler));
}

void SocketIoClient::OnEmitDropped(DroppedHandler handler) {
    if (handler) shared_->droppedHandlers.push_back(std::move(handler));
}

void SocketIoClient::Emit(const std::string& event, const nlohmann::json& data) {
    if (IsReservedEventName(event)) {
        Log::Error("socket.io: cannot emit reserved event \"" + event + "\"");
        return;
    }
    if (!shared_->connected) {
        shared_->Dropped(event);
        return;
    }
    // The connection number ties the emit to the connection the game knows. If the game still sees
    // number 3 while the link is already on 4, the link drops the frame and a notice reports it.
    link_->SendEvent(shared_->connection, event, EncodeEventFrame(event, data));
}

void SocketIoClient::SetQueryParam(const std::string& key, std::string value) {
    link_->SetQueryParam(key, std::move(value));
}

void SocketIoClient::SetQuery(QueryParams query) {
    link_->SetQuery(std::move(query));
}

QueryParams SocketIoClient::Query() const {
    return link_->Query();
}

bool SocketIoClient::Connected() const {
    return shared_->connected;
}

// The reference follows the current connection: the string is emptied on disconnect and replaced
// on the next connect, so copy it to keep an id.
const std::string& SocketIoClient::Id() const {
    return shared_->id;
}

}  // namespace engine
