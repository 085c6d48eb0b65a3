// The client against a scripted in-process server, for what a real server will not do on
// request: stop pinging, or never answer at all.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <future>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_client.h"

namespace engine {
namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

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

// Answers the handshake and the Socket.IO connect, then reads and never pings.
net::awaitable<void> SilentAfterConnect(tcp::socket socket) {
    try {
        websocket::stream<tcp::socket> ws(std::move(socket));
        co_await ws.async_accept(net::use_awaitable);
        co_await ws.async_write(net::buffer(std::string(R"(0{"sid":"e1","upgrades":[],"pingInterval":100,"pingTimeout":100})")),
                                net::use_awaitable);
        boost::beast::flat_buffer buffer;
        co_await ws.async_read(buffer, net::use_awaitable);
        if (boost::beast::buffers_to_string(buffer.data()) == "40") {
            co_await ws.async_write(net::buffer(std::string(R"(40{"sid":"socket-1"})")), net::use_awaitable);
        }
        for (;;) {
            buffer.clear();
            co_await ws.async_read(buffer, net::use_awaitable);
        }
    } catch (const std::exception&) {
    }
}

// Takes the TCP connection and says nothing, not even the upgrade reply.
net::awaitable<void> NeverAnswers(tcp::socket socket) {
    net::steady_timer hold(socket.get_executor(), 1h);
    try {
        co_await hold.async_wait(net::use_awaitable);
    } catch (const std::exception&) {
    }
}

struct Recorder {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    std::vector<std::thread::id> threads;

    void Listen(SocketIoClient& client) {
        for (const char* name : {"connect", "disconnect", "error", "reconnect_attempt", "reconnecting", "reconnect"}) {
            client.On(name, [this, name](const nlohmann::json& data) {
                events.emplace_back(name, data);
                threads.push_back(std::this_thread::get_id());
            });
        }
    }
    bool Has(const std::string& name) const {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.first == name; });
    }
};

bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

SocketIoOptions FastOptions(std::uint16_t port) {
    SocketIoOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(port) + "/publish/";
    options.backoff.min = 50ms;
    options.backoff.max = 100ms;
    options.connectTimeout = 2s;
    options.closeTimeout = 300ms;
    options.seed = 1;
    return options;
}

TEST(SocketIoClient, DeclaresTheConnectionDeadWhenPingsStopAndReconnects) {
    ScriptedServer server(SilentAfterConnect);
    MainThreadQueue queue;
    Recorder recorder;
    SocketIoClient client(FastOptions(server.Port()), [&](auto task) { queue.Post(std::move(task)); });
    recorder.Listen(client);
    client.Open();

    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.Has("connect"); }));
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.Id(), "socket-1");

    ASSERT_TRUE(PumpUntil(queue, [&] { return recorder.Has("reconnect"); }));
    std::vector<std::string> order;
    for (const auto& [name, data] : recorder.events) order.push_back(name);
    const std::vector<std::string> expected = {"connect", "disconnect", "reconnect_attempt", "reconnecting",
                                               "reconnect"};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), expected);
    EXPECT_EQ(recorder.events[1].second, "ping timeout");
    EXPECT_EQ(recorder.events[2].second, 1);
    for (auto id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SocketIoClient, ShutsDownInBoundedTimeWhenTheServerNeverAnswers) {
    ScriptedServer server(NeverAnswers);
    MainThreadQueue queue;
    auto client = std::make_unique<SocketIoClient>(FastOptions(server.Port()),
                                                   [&](auto task) { queue.Post(std::move(task)); });
    client->Open();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.Accepted() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(server.Accepted(), 1);

    auto destroyed = std::async(std::launch::async, [&] { client.reset(); });
    EXPECT_EQ(destroyed.wait_for(3s), std::future_status::ready);
    destroyed.wait();
}

TEST(SocketIoClient, ReportsConnectFailuresAndKeepsTrying) {
    std::uint16_t port = 0;
    {
        net::io_context ioc;
        tcp::acceptor probe(ioc, {net::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }  // closed again: nothing listens there now
    MainThreadQueue queue;
    Recorder recorder;
    SocketIoClient client(FastOptions(port), [&](auto task) { queue.Post(std::move(task)); });
    recorder.Listen(client);
    client.Open();
    ASSERT_TRUE(PumpUntil(queue, [&] {
        return std::count_if(recorder.events.begin(), recorder.events.end(),
                             [](const auto& e) { return e.first == "reconnect_attempt"; }) >= 2;
    }));
    EXPECT_TRUE(recorder.Has("error"));
    EXPECT_FALSE(recorder.Has("connect"));
    EXPECT_FALSE(client.Connected());
}

TEST(SocketIoClient, GivesUpAfterTheConfiguredAttempts) {
    std::uint16_t port = 0;
    {
        net::io_context ioc;
        tcp::acceptor probe(ioc, {net::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }
    MainThreadQueue queue;
    int attempts = 0;
    bool failed = false;
    auto options = FastOptions(port);
    options.reconnectionAttempts = 2;
    SocketIoClient client(options, [&](auto task) { queue.Post(std::move(task)); });
    client.On("reconnect_attempt", [&](const nlohmann::json&) { ++attempts; });
    client.On("reconnect_failed", [&](const nlohmann::json&) { failed = true; });
    client.Open();
    ASSERT_TRUE(PumpUntil(queue, [&] { return failed; }));
    EXPECT_EQ(attempts, 2);
}

TEST(SocketIoClient, TasksPostedBeforeDestructionDoNothingAfterIt) {
    ScriptedServer server(SilentAfterConnect);
    MainThreadQueue queue;
    bool called = false;
    {
        SocketIoClient client(FastOptions(server.Port()), [&](auto task) { queue.Post(std::move(task)); });
        client.On("connect", [&](const nlohmann::json&) { called = true; });
        client.Open();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (queue.Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    }
    queue.Drain();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
