// The client against servers that misbehave: too deep, too big, too fast, never reading,
// malformed, or sending the client away. Whatever they do, the game's thread keeps its frames,
// memory stays bounded, and no exception leaves the network thread.
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "../../../fuzz/link/scripted_peer.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_client.h"
#include "scripted_server.h"

namespace engine {
namespace {

constexpr const char* kOpen = R"(0{"sid":"e1","upgrades":[],"pingInterval":60000,"pingTimeout":60000})";

// The client over an in-process peer: every frame the test delivers goes through the whole link.
class LinkTest : public testing::Test {
protected:
    void SetUp() override {
        options_.url = "http://127.0.0.1:12244/publish/";
        options_.backoff.min = 20ms;
        options_.backoff.max = 40ms;
        options_.seed = 1;
        options_.transport = peer_.Factory();
    }

    SocketIoClient& Client() {
        client_ = std::make_unique<SocketIoClient>(options_, [this](auto task) { queue_.Post(std::move(task)); });
        for (const char* name : {"connect", "disconnect", "connect_error", "reconnect_attempt", "sc_event"}) {
            client_->On(name, [this, name](const nlohmann::json& data) { seen_.emplace_back(name, data); });
        }
        client_->OnEmitDropped([this](const std::string& event) { dropped_.push_back(event); });
        return *client_;
    }

    // Opens, answers the handshake and lets the game see the connection.
    void Connect(std::size_t connection = 1) {
        if (connection == 1) client_->Open();
        ASSERT_TRUE(peer_.WaitForConnections(connection));
        peer_.Deliver(kOpen);
        peer_.Deliver(R"(40{"sid":"socket-)" + std::to_string(connection) + R"("})");
        Settle();
        ASSERT_TRUE(client_->Connected());
    }

    // Everything delivered so far handled by the link and then by the game's thread.
    void Settle() {
        ASSERT_TRUE(peer_.Sync());
        queue_.Drain();
    }

    std::vector<std::string> Seen(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& [event, data] : seen_)
            if (event == name) out.push_back(data.dump());
        return out;
    }

    LogCapture log_;
    ScriptedPeer peer_;
    MainThreadQueue queue_;
    SocketIoOptions options_;
    std::unique_ptr<SocketIoClient> client_;
    std::vector<std::pair<std::string, nlohmann::json>> seen_;
    std::vector<std::string> dropped_;
};

TEST_F(LinkTest, DeepNestingIsRefusedWithOneLineAndTheConnectionGoesOn) {
    Client();
    Connect();
    // 85,000 levels: far under the message limit, far over what recursive copies survive.
    const std::string deep = std::string(85000, '[') + std::string(85000, ']');
    peer_.Deliver(R"(42["sc_event",)" + deep + "]");
    peer_.Deliver(R"(42["sc_event",{"ok":1}])");
    Settle();
    EXPECT_EQ(Seen("sc_event"), (std::vector<std::string>{R"({"ok":1})"}));
    EXPECT_EQ(log_.Count("nested deeper than 64 levels"), 1u);
    EXPECT_TRUE(client_->Connected());
}

// Each is logged and dropped, and the next good event still arrives.
TEST_F(LinkTest, MalformedPacketsAreDroppedAndTheConnectionGoesOn) {
    Client();
    Connect();
    const std::vector<std::string> malformed = {"",
                                                "9",
                                                "4",
                                                "42",
                                                "42[1]",
                                                "42{}",
                                                "42[]",
                                                "42[\"x\",",
                                                "43x",
                                                "4/",
                                                "51-[\"a\"]",
                                                "42[\"connect\"]",
                                                "44{\"message\":5}",
                                                "4" + std::string(40, '9') + "[\"x\"]"};
    for (const std::string& frame : malformed) peer_.Deliver(frame);
    peer_.Deliver(R"(42["sc_event",{"ok":2}])");
    Settle();
    EXPECT_EQ(Seen("sc_event"), (std::vector<std::string>{R"({"ok":2})"}));
    EXPECT_TRUE(client_->Connected());
}

TEST_F(LinkTest, AnEventWithoutItsArgumentReachesTheHandlerAsNull) {
    Client();
    Connect();
    peer_.Deliver(R"(42["sc_event"])");
    Settle();
    EXPECT_EQ(Seen("sc_event"), (std::vector<std::string>{"null"}));
}

// A refusal whose message is not a text used to throw out of the network thread.
TEST_F(LinkTest, ARefusedHandshakeIsReportedOnceAndNotRetried) {
    Client().Open();
    ASSERT_TRUE(peer_.WaitForConnections(1));
    peer_.Deliver(kOpen);
    peer_.Deliver(R"(44{"message":5})");
    ASSERT_TRUE(PumpUntil(queue_, [&] { return !Seen("connect_error").empty(); }));
    EXPECT_EQ(Seen("connect_error"), (std::vector<std::string>{R"("server refused: connect error")"}));
    PumpUntil(
        queue_, [] { return false; }, 300ms);  // ten back-off periods
    EXPECT_EQ(peer_.Connections(), 1u);
    EXPECT_TRUE(Seen("reconnect_attempt").empty());
    EXPECT_FALSE(client_->Connected());
}

TEST_F(LinkTest, SentAwayByTheServerTheClientStaysDownUntilOpenedAgain) {
    Client();
    Connect();
    peer_.Deliver("41");
    ASSERT_TRUE(PumpUntil(queue_, [&] { return !client_->Connected(); }));
    EXPECT_EQ(Seen("disconnect"), (std::vector<std::string>{R"("io server disconnect")"}));
    PumpUntil(
        queue_, [] { return false; }, 300ms);
    EXPECT_EQ(peer_.Connections(), 1u);
    EXPECT_TRUE(Seen("reconnect_attempt").empty());

    client_->Open();
    Connect(2);
}

// An emit made while the game still thinks it is connected, after the link lost the connection,
// must not wait and go out on the next connection ahead of what that connection starts with.
TEST_F(LinkTest, EmitsOfALostConnectionAreDroppedNotCarriedToTheNext) {
    SocketIoClient& client = Client();
    client.On("connect", [&](const nlohmann::json&) { client.Emit("cs_init_session", {{"code", 1}}); });
    Connect();
    peer_.CloseFromServer();
    ASSERT_TRUE(peer_.WaitForConnections(2));  // the link has reconnected; the game has not seen it
    ASSERT_TRUE(client.Connected());
    client.Emit("cs_level_log", {{"level", 3}});
    peer_.Deliver(kOpen);
    peer_.Deliver(R"(40{"sid":"socket-2"})");
    Settle();
    Settle();  // the connect handler's emit
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(dropped_, (std::vector<std::string>{"cs_level_log"}));
    std::vector<std::string> events;
    for (const std::string& frame : peer_.At(1).sent)
        if (frame.starts_with("42")) events.push_back(frame);
    EXPECT_EQ(events, (std::vector<std::string>{R"(42["cs_init_session",{"code":1}])"}));

    // Before any connection at all an emit is dropped at once.
    client.Close();
    ASSERT_TRUE(PumpUntil(queue_, [&] { return !client.Connected(); }));
    client.Emit("cs_level_log", {});
    EXPECT_EQ(dropped_.size(), 2u);
}

// A server faster than the frames: events wait in a bounded number, the rest are counted.
TEST_F(LinkTest, AnEventFloodWaitsInBoundedRoomAndTheDropsAreCounted) {
    options_.maxPendingEvents = 64;
    Client();
    Connect();
    for (int i = 0; i < 5000; ++i) peer_.Deliver(R"(42["sc_event",{"n":)" + std::to_string(i) + "}]");
    ASSERT_TRUE(peer_.Sync());
    EXPECT_LE(queue_.Pending(), 64u + 1u);
    queue_.Drain();
    EXPECT_EQ(Seen("sc_event").size(), 64u);
    EXPECT_TRUE(log_.Contains("4936 server events dropped while the game was behind"));
    peer_.Deliver(R"(42["sc_event",{"n":"after"}])");
    Settle();
    EXPECT_EQ(Seen("sc_event").back(), R"({"n":"after"})");
}

// ---- Over a real socket ------------------------------------------------------------------

net::awaitable<void> Handshake(websocket::stream<tcp::socket>& ws) {
    co_await ws.async_accept(net::use_awaitable);
    co_await ws.async_write(net::buffer(std::string(kOpen)), net::use_awaitable);
    boost::beast::flat_buffer buffer;
    co_await ws.async_read(buffer, net::use_awaitable);
    co_await ws.async_write(net::buffer(std::string(R"(40{"sid":"socket-1"})")), net::use_awaitable);
}

net::awaitable<void> ReadForever(websocket::stream<tcp::socket>& ws) {
    boost::beast::flat_buffer buffer;
    for (;;) {
        buffer.clear();
        co_await ws.async_read(buffer, net::use_awaitable);
    }
}

// Pings as fast as it can and never reads a byte of the answers.
net::awaitable<void> PingsAndNeverReads(tcp::socket socket) {
    try {
        websocket::stream<tcp::socket> ws(std::move(socket));
        co_await Handshake(ws);
        const std::string ping = "2";
        for (int i = 0; i < 20'000'000; ++i) co_await ws.async_write(net::buffer(ping), net::use_awaitable);
    } catch (const std::exception&) {
    }
}

TEST(HostileServer, APeerThatStopsReadingIsADeadConnection) {
    LogCapture log;
    ScriptedServer server(PingsAndNeverReads);
    MainThreadQueue queue;
    auto options = FastOptions(server.Port());
    options.reconnection = false;
    options.sendTimeout = 2s;
    SocketIoClient client(options, [&](auto task) { queue.Post(std::move(task)); });
    std::string reason;
    client.On("disconnect", [&](const nlohmann::json& data) { reason = data.get<std::string>(); });
    client.Open();
    ASSERT_TRUE(PumpUntil(
        queue, [&] { return !reason.empty(); }, 30s));
    EXPECT_EQ(reason, "transport close");
    EXPECT_TRUE(log.Contains("the peer is not reading")) << "closed for another reason";
}

// One message of 2 MB, then a small one that must never be read from that connection.
net::awaitable<void> SendsAHugeMessage(tcp::socket socket) {
    try {
        websocket::stream<tcp::socket> ws(std::move(socket));
        co_await Handshake(ws);
        const std::string huge = R"(42["sc_event",")" + std::string(2 << 20, 'x') + R"("])";
        co_await ws.async_write(net::buffer(huge), net::use_awaitable);
        co_await ws.async_write(net::buffer(std::string(R"(42["sc_event","small"])")), net::use_awaitable);
        co_await ReadForever(ws);
    } catch (const std::exception&) {
    }
}

TEST(HostileServer, AMessageAboveTheLimitDropsTheConnectionUnread) {
    LogCapture log;
    ScriptedServer server(SendsAHugeMessage);
    MainThreadQueue queue;
    auto options = FastOptions(server.Port());
    options.reconnection = false;
    SocketIoClient client(options, [&](auto task) { queue.Post(std::move(task)); });
    int events = 0;
    bool gone = false;
    client.On("sc_event", [&](const nlohmann::json&) { ++events; });
    client.On("disconnect", [&](const nlohmann::json&) { gone = true; });
    client.Open();
    ASSERT_TRUE(PumpUntil(queue, [&] { return gone; }));
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(log.Contains("received message above 1048576 bytes"));
    for (const auto& line : log.Take()) EXPECT_LT(line.text.size(), 1000u);
}

// The client's end of its connection to `port`, found among this process's descriptors.
int ClientSocketTo(std::uint16_t port) {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    int found = -1;
    while (dirent* entry = readdir(fds)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        socklen_t length = sizeof(peer);
        if (fd <= 2 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
        sockaddr_in self{};
        length = sizeof(self);
        // The server's accepted socket has the same peer port the other way round: skip it.
        if (peer.sin_family == AF_INET && ntohs(peer.sin_port) == port &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&self), &length) == 0 && ntohs(self.sin_port) != port) {
            found = fd;
        }
    }
    closedir(fds);
    return found;
}

net::awaitable<void> ConnectsAndReads(tcp::socket socket) {
    try {
        websocket::stream<tcp::socket> ws(std::move(socket));
        co_await Handshake(ws);
        co_await ReadForever(ws);
    } catch (const std::exception&) {
    }
}

// Without it back-to-back records wait for the previous one's acknowledgement.
TEST(HostileServer, TheClientSocketSendsWithoutDelay) {
    ScriptedServer server(ConnectsAndReads);
    MainThreadQueue queue;
    SocketIoClient client(FastOptions(server.Port()), [&](auto task) { queue.Post(std::move(task)); });
    client.Open();
    ASSERT_TRUE(PumpUntil(queue, [&] { return client.Connected(); }));
    const int fd = ClientSocketTo(server.Port());
    ASSERT_GE(fd, 0);
    int noDelay = 0;
    socklen_t length = sizeof(noDelay);
    ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    EXPECT_NE(noDelay, 0);
}

}  // namespace
}  // namespace engine
