#pragma once
// A loopback WebSocket server in the test process whose every connection runs a script, for what
// a real server will not do on request.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_options.h"

namespace engine {

using namespace std::chrono_literals;
namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;

// One loopback listener on its own thread; each accepted socket runs the given coroutine.
class ScriptedServer {
public:
    using Script = std::function<net::awaitable<void>(tcp::socket)>;

    explicit ScriptedServer(Script script) : script_(std::move(script)) {
        net::co_spawn(ioc_, Accept(), net::detached);
        thread_ = std::thread([this] { ioc_.run(); });
    }
    ~ScriptedServer() {
        ioc_.stop();
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }
    int Accepted() const { return accepted_; }

private:
    net::awaitable<void> Accept() {
        for (;;) {
            tcp::socket socket = co_await acceptor_.async_accept(net::use_awaitable);
            ++accepted_;
            net::co_spawn(ioc_, script_(std::move(socket)), net::detached);
        }
    }

    net::io_context ioc_;
    tcp::acceptor acceptor_{ioc_, {net::ip::make_address("127.0.0.1"), 0}};
    std::uint16_t port_ = acceptor_.local_endpoint().port();
    std::atomic<int> accepted_{0};
    Script script_;
    std::thread thread_;
};

// Drains `queue` as frames would until `done`, at most `limit`.
inline bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

inline SocketIoOptions FastOptions(std::uint16_t port) {
    SocketIoOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(port) + "/publish/";
    options.backoff.min = 50ms;
    options.backoff.max = 100ms;
    options.connectTimeout = 2s;
    options.closeTimeout = 300ms;
    options.seed = 1;
    return options;
}

}  // namespace engine
