#pragma once
// The server's side of every connection a Socket.IO link makes, in the same process and with no
// socket: the link's transport factory hands it each connection, it records what the link sends
// and delivers the frames it is given. For tests and the link fuzzer.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/websocket_transport.h"

namespace engine {

class ScriptedPeer {
public:
    struct Connection {
        std::string target;
        std::vector<std::string> sent;  // frames the link sent, in order
        bool closedByLink = false;
        bool closeDelivered = false;
        std::size_t pingsDelivered = 0;
        WebSocketCallbacks callbacks;
        WebSocketOptions options;
    };

    ScriptedPeer();
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // Give this to SocketIoOptions::transport.
    WebSocketTransportFactory Factory();

    // Waits, at most `limit`, until the link has made `count` connections.
    bool WaitForConnections(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // To the latest connection. Ignored once the link has closed it.
    void Deliver(const std::string& frame);
    // The server drops the latest connection.
    void CloseFromServer(const std::string& reason = "closed by server");
    // Waits, at most `limit`, until the link has handled every frame delivered so far: a ping
    // goes last and its pong (or the link closing the connection) comes back.
    bool Sync(std::chrono::milliseconds limit = std::chrono::seconds(5));

    std::size_t Connections() const;
    // A copy of connection `index` (from 0).
    Connection At(std::size_t index) const;

private:
    class Transport;
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Connection>> connections_;
};

}  // namespace engine
