#include "platform/net/socket_io_client.h"

#include <array>
#include <atomic>

#include "platform/core/log.h"
#include "platform/net/socket_io_link.h"
#include "platform/net/socket_io_packet.h"

namespace engine {

bool IsConnectionEventName(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "connect",   "disconnect",        "error",        "connect_error",   "reconnect_error",
        "reconnect", "reconnecting",      "reconnect_attempt", "reconnect_failed", "connecting"};
    for (std::string_view known : kNames) {
        if (name == known) return true;
    }
    return false;
}

// Lives on the game's thread; posted tasks hold it, so a task that outlives the client finds
// `alive` false instead of a dangling client.
struct SocketIoClient::Shared {
    std::atomic<bool> alive{true};
    bool connected = false;
    std::string id;
    std::map<std::string, std::vector<Handler>> handlers;

    void Dispatch(const std::string& name, const nlohmann::json& data) {
        auto it = handlers.find(name);
        if (it == handlers.end()) return;
        // A handler may add handlers; walk a copy.
        const std::vector<Handler> current = it->second;
        for (const Handler& handler : current) handler(data);
    }

    void Apply(const SocketIoNotice& notice) {
        switch (notice.kind) {
            case SocketIoNotice::Kind::Connected:
                connected = true;
                id = notice.name;
                Dispatch("connect", notice.data);
                break;
            case SocketIoNotice::Kind::Disconnected:
                connected = false;
                id.clear();
                Dispatch("disconnect", notice.data);
                break;
            case SocketIoNotice::Kind::Lifecycle:
                Dispatch(notice.name, notice.data);
                break;
            case SocketIoNotice::Kind::Event:
                if (IsConnectionEventName(notice.name)) {
                    Log::Warning("socket.io: server event \"" + notice.name + "\" shadows a connection event; dropped");
                    return;
                }
                Dispatch(notice.name, notice.data);
                break;
            case SocketIoNotice::Kind::Log:
                Log::Write(notice.level, notice.name);
                break;
        }
    }
};

SocketIoClient::SocketIoClient(SocketIoOptions options, Post post) : shared_(std::make_shared<Shared>()) {
    if (!post) Log::Error("socket.io: no post function given; no event will be delivered");
    auto sink = [post = std::move(post), shared = shared_](SocketIoNotice notice) {
        if (!post) return;
        post([shared, notice = std::move(notice)] {
            if (shared->alive) shared->Apply(notice);
        });
    };
    link_ = std::make_unique<SocketIoLink>(std::move(options), std::move(sink));
}

SocketIoClient::~SocketIoClient() {
    shared_->alive = false;
    link_.reset();
}

void SocketIoClient::Open() { link_->Open(); }

void SocketIoClient::Close() { link_->Close(); }

void SocketIoClient::On(const std::string& event, Handler handler) {
    if (handler) shared_->handlers[event].push_back(std::move(handler));
}

void SocketIoClient::Emit(const std::string& event, const nlohmann::json& data) {
    if (IsReservedEventName(event)) {
        Log::Error("socket.io: cannot emit reserved event \"" + event + "\"");
        return;
    }
    link_->SendFrame(EncodeEventFrame(event, data));
}

void SocketIoClient::SetQueryParam(const std::string& key, std::string value) {
    link_->SetQueryParam(key, std::move(value));
}

void SocketIoClient::SetQuery(QueryParams query) { link_->SetQuery(std::move(query)); }

QueryParams SocketIoClient::Query() const { return link_->Query(); }

bool SocketIoClient::Connected() const { return shared_->connected; }

const std::string& SocketIoClient::Id() const { return shared_->id; }

}  // namespace engine
