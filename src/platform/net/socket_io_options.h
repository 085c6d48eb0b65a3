#pragma once
// How a SocketIoClient connects and reconnects. Defaults follow the reference Socket.IO client.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/net/backoff.h"
#include "platform/net/socket_url.h"

namespace engine {

struct SocketIoOptions {
    std::string url;    // "http://host:12244/publish/": host, port and Engine.IO path
    QueryParams query;  // sent with every handshake; SocketIoClient::SetQueryParam changes it
    bool reconnection = true;
    int reconnectionAttempts = std::numeric_limits<int>::max();  // the max means unlimited
    BackoffOptions backoff;                      // 1 s doubling to 5 s, jitter 0.5
    std::chrono::milliseconds connectTimeout{20000};  // TCP, upgrade, Engine.IO open, Socket.IO connect
    std::chrono::milliseconds closeTimeout{1000};     // how long a close may wait for the server
    std::size_t maxBufferedEmits = 1000;  // emits kept while not connected; the oldest go first
    std::uint32_t seed = 0;               // back-off jitter; 0 takes a random seed
};

}  // namespace engine
