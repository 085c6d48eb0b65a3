#pragma once
// How a SocketIoClient connects and reconnects. Defaults follow the reference Socket.IO client.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/net/backoff.h"
#include "platform/net/socket_url.h"
#include "platform/net/websocket_transport.h"

namespace engine {

struct SocketIoOptions {
    std::string url;    // "http://host:12244/publish/": host, port and Engine.IO path
    QueryParams query;  // sent with every handshake; SocketIoClient::SetQueryParam changes it
    bool reconnection = true;
    int reconnectionAttempts = std::numeric_limits<int>::max();  // the max means unlimited
    BackoffOptions backoff;                                      // 1 s doubling to 5 s, jitter 0.5
    std::chrono::milliseconds connectTimeout{20000};             // TCP, upgrade, Engine.IO open, Socket.IO connect
    std::chrono::milliseconds closeTimeout{1000};                // how long a close may wait for the server
    std::chrono::milliseconds sendTimeout{20000};                // a send the server does not take: dead link
    WebSocketLimits limits;                                      // message size and send queue bounds
    // Server events handed to the game's thread but not yet handled there; past either bound
    // further events are dropped (and counted) until the game catches up.
    std::size_t maxPendingEvents = 256;
    std::size_t maxPendingEventBytes = 8 << 20;
    std::uint32_t seed = 0;  // back-off jitter; 0 takes a random seed
    // The transport of each connection attempt; empty takes the one this build links.
    WebSocketTransportFactory transport;
};

}  // namespace engine
