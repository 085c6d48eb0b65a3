// The client against a scripted in-process server, for what a real server will not do on
// request: stop pinging, or never answer at all.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_client.h"
#include "scripted_server.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Answers the handshake and the Socket.IO connect, then reads and never pings.
net::awaitable<void> SilentAfterConnect(tcp::socket socket) {
    // The read loop has no exit of its own. When the connection ends, async_read throws, and the
    // catch lets the coroutine finish.
    try {
        websocket::stream<tcp::socket> ws(std::move(socket));
        co_await ws.async_accept(net::use_awaitable);
        // The Engine.IO open packet promises a ping every 100 ms with 100 ms of grace, so a client
        // that hears nothing can call the connection dead after about 200 ms.
        co_await ws.async_write(
            net::buffer(std::string(R"(0{"sid":"e1","upgrades":[],"pingInterval":100,"pingTimeout":100})")),
            net::use_awaitable);
        boost::beast::flat_buffer buffer;
        co_await ws.async_read(buffer, net::use_awaitable);
        // 40 is an Engine.IO message holding a Socket.IO connect. The sid in the reply is the one
        // the client reports as its id, not the e1 of the handshake.
        if (boost::beast::buffers_to_string(buffer.data()) == "40") {
            co_await ws.async_write(net::buffer(std::string(R"(40{"sid":"socket-1"})")), net::use_awaitable);
        }
        for (;;) {
            // async_read appends to the buffer, so without the clear it would grow with each
            // message. Reading on also lets Beast answer the client's close frame.
            buffer.clear();
            co_await ws.async_read(buffer, net::use_awaitable);
        }
    } catch (const std::exception&) {
    }
}

// Takes the TCP connection and says nothing, not even the upgrade reply.
net::awaitable<void> NeverAnswers(tcp::socket socket) {
    // The coroutine's frame owns the socket, so waiting here keeps the TCP connection open, while
    // returning would close it. The server's destructor stops the io_context, so nobody sits out
    // the hour.
    net::steady_timer hold(socket.get_executor(), 1h);
    try {
        co_await hold.async_wait(net::use_awaitable);
    } catch (const std::exception&) {
    }
}

struct Recorder {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    // One entry per recorded event, in the same order as events.
    std::vector<std::thread::id> threads;

    // The handlers capture this, so a recorder must stay in place and outlive the client. The
    // tests declare it before the client, which is then destroyed first.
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

TEST(SocketIoClient, DeclaresTheConnectionDeadWhenPingsStopAndReconnects) {
    ScriptedServer server(SilentAfterConnect);
    MainThreadQueue queue;
    Recorder recorder;
    // Handlers run only when the queue is drained, here inside PumpUntil. The callback holds the
    // queue by reference, so the queue too is declared before the client.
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
    // The first five events are compared, since more may arrive in the same drain. This size check
    // must come first, or begin() + 5 could run past the end.
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5), expected);
    // The disconnect event carries its reason as a string, and reconnect_attempt carries its
    // number, counted from 1.
    EXPECT_EQ(recorder.events[1].second, "ping timeout");
    EXPECT_EQ(recorder.events[2].second, 1);
    // Each handler must have run on the thread that drains the queue, not on the network thread.
    for (auto id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SocketIoClient, ShutsDownInBoundedTimeWhenTheServerNeverAnswers) {
    ScriptedServer server(NeverAnswers);
    MainThreadQueue queue;
    auto client =
        std::make_unique<SocketIoClient>(FastOptions(server.Port()), [&](auto task) { queue.Post(std::move(task)); });
    client->Open();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (server.Accepted() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Once the server has accepted, the client has a TCP connection but no upgrade reply, which is
    // the state its destructor must get out of.
    ASSERT_EQ(server.Accepted(), 1);

    // Destruction runs on another thread so that a hang shows up as a failed check. The 3 s limit
    // leaves room above the 2 s connect and 300 ms close timeouts of FastOptions.
    auto destroyed = std::async(std::launch::async, [&] { client.reset(); });
    EXPECT_EQ(destroyed.wait_for(3s), std::future_status::ready);
    destroyed.wait();
}

TEST(SocketIoClient, ReportsConnectFailuresAndKeepsTrying) {
    std::uint16_t port = 0;
    {
        net::io_context ioc;
        // Port 0 makes the system pick a free port, whose number has to be read before the scope
        // closes the acceptor.
        tcp::acceptor probe(ioc, {net::ip::make_address("127.0.0.1"), 0});
        port = probe.local_endpoint().port();
    }  // closed again: nothing listens there now
    MainThreadQueue queue;
    Recorder recorder;
    SocketIoClient client(FastOptions(port), [&](auto task) { queue.Post(std::move(task)); });
    recorder.Listen(client);
    client.Open();
    // Waiting for a second attempt shows that a failed reconnect schedules another one. With
    // delays of 50 to 100 ms this fits well within PumpUntil's 5 s.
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
    // The first connection does not count as an attempt: it fails, attempts 1 and 2 fail, and then
    // reconnect_failed is raised.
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
        // This waits for a task without draining, so the client is destroyed while its task is
        // still queued. The drain below then runs that task with the client already gone.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (queue.Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    }
    queue.Drain();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace engine
