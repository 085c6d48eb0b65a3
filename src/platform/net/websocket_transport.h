#pragma once
// One WebSocket connection as the Engine.IO / Socket.IO layer needs it: connect, send text,
// close, and callbacks for open, text received and closed. The build links one transport
// (Boost.Beast on the desktop, the page's WebSocket in the browser); another one, or a test's,
// is given through a factory.
//
// A transport may call its callbacks from any thread, but never from inside one of its own
// methods; the link carries them onto its loop. After onClose nothing more comes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct WebSocketLimits {
    // A received message above this closes the connection; far above any telemetry message,
    // far below what would hurt the game's memory.
    std::size_t maxMessageBytes = 1 << 20;
    // Sends waiting for the peer to read them. A peer that lets more pile up is not reading and
    // the connection is dropped as dead.
    std::size_t maxQueuedSends = 256;
    std::size_t maxQueuedBytes = 4 << 20;
};

struct WebSocketOptions {
    std::chrono::milliseconds connectTimeout{20000};  // TCP connect plus the upgrade
    std::chrono::milliseconds closeTimeout{1000};     // after this a close drops the socket
    // One send the peer does not take within this time means a dead connection.
    std::chrono::milliseconds sendTimeout{20000};
    WebSocketLimits limits;
};

struct WebSocketCallbacks {
    std::function<void()> onOpen;
    std::function<void(std::string text)> onText;
    // Exactly once per connection, whether it opened or not; `wasOpen` tells which.
    std::function<void(std::string reason, bool wasOpen)> onClose;
};

class WebSocketTransport {
public:
    virtual ~WebSocketTransport() = default;
    // ws://host:port + target ("/publish/?EIO=4&transport=websocket&...").
    virtual void Connect(std::string host, std::uint16_t port, std::string target) = 0;
    virtual void Send(std::string text) = 0;  // queued until the upgrade is done
    virtual void Close() = 0;                 // bounded by closeTimeout, then onClose
};

// Makes the transport of one connection attempt.
using WebSocketTransportFactory =
    std::function<std::shared_ptr<WebSocketTransport>(WebSocketCallbacks callbacks, const WebSocketOptions& options)>;

}  // namespace engine
