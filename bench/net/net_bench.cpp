// Cost of one telemetry event on the game's thread: encoding and handing it to the network
// thread, decoding one received event frame, and one received event through the whole link.
#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <limits>
#include <thread>

#include "../../fuzz/link/scripted_peer.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/internal/engine_io_packet.h"
#include "platform/net/internal/socket_io_packet.h"
#include "platform/net/socket_io_client.h"

namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
using nlohmann::json;

// Each inner pair starts with a string, so nlohmann builds an object from the list, not an array
// of arrays. The LL suffix matters because the time does not fit in 32 bits.
json LevelLog() {
    return {{"level", 12},     {"difficulty", "Normal"},         {"duration", 95},
            {"status", "win"}, {"where", "click_next_level_12"}, {"clientTime", 1718000000000LL}};
}

// The leading 4 marks an Engine.IO message and the 2 after it a Socket.IO event; the array holds
// the event's name and then its data. The three literals join into one string with no line breaks.
const std::string kRemoteConfigFrame =
    R"(42["sc_remote_config",{"status":0,"message":"Success","timeServer":1718000000000,)"
    R"("localTimeString":"Mon Jun 10 2024 10:00:00 GMT+0000","remoteConfigData":{},)"
    R"("mapKeyValue":{"interstitialCapping":30,"showBanner":true,"rewardGold":1000,"levels":[1,2,3,4]}}])";

void BM_EncodeEventFrame(benchmark::State& state) {
    const json data = LevelLog();
    for (auto _ : state) benchmark::DoNotOptimize(engine::EncodeEventFrame("cs_level_log", data));
}
BENCHMARK(BM_EncodeEventFrame);

void BM_DecodeEventFrame(benchmark::State& state) {
    for (auto _ : state) {
        // Decoding goes through two layers: the first strips the 4, the second reads the payload
        // from the 2 onwards. The local named engine does not hide the namespace in the next line,
        // since lookup before :: skips variables.
        auto engine = engine::DecodeEnginePacket(kRemoteConfigFrame);
        auto socket = engine::DecodeSocketPacket(engine->payload);
        benchmark::DoNotOptimize(socket);
    }
}
BENCHMARK(BM_DecodeEventFrame);

// A loopback server that answers the handshake and then reads whatever comes.
class SinkServer {
public:
    // Serve is spawned before the thread starts, because run() returns at once when the context
    // has no work.
    SinkServer() {
        net::co_spawn(ioc_, Serve(), net::detached);
        thread_ = std::thread([this] { ioc_.run(); });
    }
    // The join must follow the stop: Serve may be waiting on a read that never ends, and a thread
    // destroyed while still joinable terminates the program.
    ~SinkServer() {
        ioc_.stop();
        thread_.join();
    }
    std::uint16_t Port() const { return port_; }

private:
    net::awaitable<void> Serve() {
        try {
            websocket::stream<tcp::socket> ws(co_await acceptor_.async_accept(net::use_awaitable));
            co_await ws.async_accept(net::use_awaitable);
            // The buffer only points at the temporary string, which lives until the whole co_await
            // expression finishes. A std::string also leaves out the terminating zero that a
            // buffer over the bare literal would send.
            co_await ws.async_write(
                net::buffer(std::string(R"(0{"sid":"b","upgrades":[],"pingInterval":60000,"pingTimeout":60000})")),
                net::use_awaitable);
            boost::beast::flat_buffer buffer;
            // The client's connect request has to arrive before the 40 reply; its content is not
            // checked.
            co_await ws.async_read(buffer, net::use_awaitable);
            co_await ws.async_write(net::buffer(std::string(R"(40{"sid":"bench"})")), net::use_awaitable);
            for (;;) {
                // async_read appends to the buffer, so without this it would grow with every event
                // sent. The loop ends only by an exception, such as the one thrown when the client
                // closes.
                buffer.clear();
                co_await ws.async_read(buffer, net::use_awaitable);
            }
        } catch (const std::exception&) {
        }
    }

    net::io_context ioc_;
    // Port 0 lets the system choose a free one. The acceptor listens as soon as it is built, so a
    // client may connect before Serve first runs. Member order counts here: ioc_, then acceptor_,
    // then port_, which reads the chosen number.
    tcp::acceptor acceptor_{ioc_, {net::ip::make_address("127.0.0.1"), 0}};
    std::uint16_t port_ = acceptor_.local_endpoint().port();
    std::thread thread_;
};

void BM_EmitEvent(benchmark::State& state) {
    SinkServer server;
    engine::MainThreadQueue queue;
    engine::SocketIoOptions options;
    options.url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/publish/";
    // The loop emits far faster than any game; what is measured is the game thread's share, not
    // the bound that would declare such a peer dead.
    options.limits.maxQueuedSends = std::numeric_limits<std::size_t>::max();
    options.limits.maxQueuedBytes = std::numeric_limits<std::size_t>::max();
    // The callback only queues each task, and tasks run where Drain is called. The server and
    // queue are declared before the client, so both outlive it.
    engine::SocketIoClient client(options, [&](auto task) { queue.Post(std::move(task)); });
    client.Open();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!client.Connected() && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!client.Connected()) {
        state.SkipWithError("bench server did not connect");
        return;
    }
    const json data = LevelLog();
    // The queue is not drained here, so the timing covers Emit alone.
    for (auto _ : state) client.Emit("cs_level_log", data);
}
BENCHMARK(BM_EmitEvent);

// Server events in batches of 64: frames into the link on its thread, notices across, handlers
// run by the game's drain.
void BM_ReceiveEventThroughLink(benchmark::State& state) {
    engine::ScriptedPeer peer;
    engine::MainThreadQueue queue;
    engine::SocketIoOptions options;
    options.url = "http://127.0.0.1:12244/publish/";
    options.transport = peer.Factory();
    engine::SocketIoClient client(options, [&](auto task) { queue.Post(std::move(task)); });
    std::int64_t handled = 0;
    client.On("sc_remote_config", [&](const json&) { ++handled; });
    client.Open();
    if (!peer.WaitForConnections(1)) {
        state.SkipWithError("the link did not connect");
        return;
    }
    // The same two handshake steps that SinkServer sends, delivered and drained before timing
    // starts so that the loop measures events only.
    peer.Deliver(R"(0{"sid":"b","upgrades":[],"pingInterval":60000,"pingTimeout":60000})");
    peer.Deliver(R"(40{"sid":"bench"})");
    peer.Sync();
    queue.Drain();
    constexpr int kBatch = 64;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) peer.Deliver(kRemoteConfigFrame);
        peer.Sync();
        queue.Drain();
    }
    // Counts handler calls, not deliveries: 1000 iterations give 64000 items only if every event
    // reached its handler. The time per iteration covers a whole batch of 64.
    state.SetItemsProcessed(handled);
}
BENCHMARK(BM_ReceiveEventThroughLink);

}  // namespace
