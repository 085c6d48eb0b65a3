/*
 * Plays the server for a link without a socket. The factory makes one shared Connection record per
 * transport; the transport's Connect, Send and Close update it under the peer's mutex and wake
 * waiters, while Deliver and CloseFromServer run the link's callbacks on the caller's thread. A
 * connection joins the list at Connect, not when its transport is made.
 */
#include "scripted_peer.h"

#include <algorithm>

namespace engine {

// Shares its Connection with the peer's list, so the record stays readable after the link drops
// the transport. The peer is held by reference and must outlive it.
class ScriptedPeer::Transport : public WebSocketTransport {
public:
    Transport(ScriptedPeer& peer, std::shared_ptr<Connection> connection)
        : peer_(peer), connection_(std::move(connection)) {}

    void Connect(std::string host, std::uint16_t port, std::string target) override {
        std::lock_guard lock(peer_.mutex_);
        connection_->target = host + ":" + std::to_string(port) + target;
        peer_.connections_.push_back(connection_);
        peer_.changed_.notify_all();
    }
    void Send(std::string text) override {
        std::lock_guard lock(peer_.mutex_);
        if (connection_->closedByLink) return;
        connection_->sent.push_back(std::move(text));
        peer_.changed_.notify_all();
    }
    void Close() override {
        std::lock_guard lock(peer_.mutex_);
        connection_->closedByLink = true;
        peer_.changed_.notify_all();
    }

private:
    ScriptedPeer& peer_;
    std::shared_ptr<Connection> connection_;
};

ScriptedPeer::ScriptedPeer() = default;

ScriptedPeer::~ScriptedPeer() = default;

WebSocketTransportFactory ScriptedPeer::Factory() {
    return
        [this](WebSocketCallbacks callbacks, const WebSocketOptions& options) -> std::shared_ptr<WebSocketTransport> {
            auto connection = std::make_shared<Connection>();
            connection->callbacks = std::move(callbacks);
            connection->options = options;
            return std::make_shared<Transport>(*this, std::move(connection));
        };
}

bool ScriptedPeer::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate runs with mutex_ held: it may read the records but must not call Connections()
    // or At(), which would lock again.
    return changed_.wait_for(lock, limit, done);
}

bool ScriptedPeer::WaitForConnections(std::size_t count, std::chrono::milliseconds limit) {
    return WaitUntil([&] { return connections_.size() >= count; }, limit);
}

void ScriptedPeer::Deliver(const std::string& frame) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        // A close from the server ends delivery too. A ping dropped here is not counted, so no
        // pong is expected for it.
        if (connections_.empty() || connections_.back()->closedByLink || connections_.back()->closeDelivered) return;
        connection = connections_.back();
        // Counted before the callback runs, because the pong may be sent from inside it.
        if (!frame.empty() && frame.front() == '2') ++connection->pingsDelivered;
    }
    // Outside the lock: the link may send (and so lock) while it takes the frame.
    if (connection->callbacks.onText) connection->callbacks.onText(frame);
}

void ScriptedPeer::CloseFromServer(const std::string& reason) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        if (connections_.empty() || connections_.back()->closeDelivered) return;
        connection = connections_.back();
        // Set before the callback, so a second call returns early and onClose runs at most once
        // per connection.
        connection->closeDelivered = true;
    }
    if (connection->callbacks.onClose) connection->callbacks.onClose(reason, true);
}

bool ScriptedPeer::Sync(std::chrono::milliseconds limit) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        if (connections_.empty()) return true;
        connection = connections_.back();
    }
    Deliver("2");
    return WaitUntil(
        [&] {
            if (connection->closedByLink || connection->closeDelivered) return true;
            // With two pings delivered earlier, Sync's own makes three, so three "3" frames must
            // have been sent.
            const auto pongs = static_cast<std::size_t>(std::count_if(connection->sent.begin(), connection->sent.end(),
                                                                      [](const std::string& f) { return f == "3"; }));
            return pongs >= connection->pingsDelivered;
        },
        limit);
}

std::size_t ScriptedPeer::Connections() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

ScriptedPeer::Connection ScriptedPeer::At(std::size_t index) const {
    std::lock_guard lock(mutex_);
    // An index past the end throws std::out_of_range.
    return *connections_.at(index);
}

}  // namespace engine
