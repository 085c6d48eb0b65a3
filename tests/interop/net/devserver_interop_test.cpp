// The client against the real Node.js socket.io@4 server in tools/telemetry-devserver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dev_server.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/socket_io_client.h"
#include "support/temp_folder.h"

namespace {

using engine::MainThreadQueue;
using engine::SocketIoClient;
using engine::SocketIoOptions;
using nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs one real server process and one client per test. The client hands its callbacks to queue_,
// and PumpUntil drains that queue on the test's own thread, so handlers may write to plain locals
// and to lifecycle_ without a lock, but nothing is delivered while a test does not pump. A test
// calls StartServer, then MakeClient, adds its handlers and only then opens the client. What the
// client saw is read from lifecycle_, what the server saw from its records.
class DevServerInterop : public testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves SetUp before the folder is made and keeps the test body from running,
        // so TearDown can meet an empty dir_ and null pointers.
        if (auto missing = interop::DevServer::MissingPrerequisite()) GTEST_SKIP() << *missing;
        dir_ = testsupport::MakeTempFolder("roadhold-net");
    }
    void TearDown() override {
        // The client goes before the server it talks to, and the server before the folder that
        // holds its events file. The queue is not drained here: handlers capture the test body's
        // locals by reference, and those are gone by now.
        client_.reset();
        server_.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    void StartServer(std::vector<std::string> args = {}, std::uint16_t port = 0) {
        server_ = std::make_unique<interop::DevServer>(dir_ / "events.jsonl", std::move(args));
        ASSERT_TRUE(server_->Start(port)) << "dev server did not start";
    }

    // Needs a started server, since the URL is read from it. The client is returned unopened so
    // that the test can add handlers first; the reference stays valid until TearDown.
    SocketIoClient& MakeClient(engine::QueryParams query = {}) {
        SocketIoOptions options;
        options.url = server_->Url();
        options.query = std::move(query);
        // Short back-off keeps the reconnect test quick and lets the tests that expect no retry
        // wait briefly: 800 ms is longer than two waits at the 300 ms maximum.
        options.backoff.min = 100ms;
        options.backoff.max = 300ms;
        options.connectTimeout = 3s;
        options.closeTimeout = 300ms;
        options.seed = 3;
        client_ = std::make_unique<SocketIoClient>(options, [this](auto task) { queue_.Post(std::move(task)); });
        for (const char* name : {"connect", "disconnect", "reconnect_attempt", "reconnecting", "reconnect"}) {
            // The name is captured as a pointer, which is fine because it points to a string
            // literal. Only these five events enter lifecycle_, so tests that index it need not
            // reckon with server events or connect_error.
            client_->On(name, [this, name](const json& data) { lifecycle_.emplace_back(name, data); });
        }
        return *client_;
    }

    // Drains first and then asks `done`, so a condition set by a callback is seen in the same
    // round. With a condition that is always false it becomes a timed wait during which callbacks
    // still run.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 8s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            queue_.Drain();
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    int CountLifecycle(const std::string& name) const {
        return static_cast<int>(
            std::count_if(lifecycle_.begin(), lifecycle_.end(), [&](const auto& e) { return e.first == name; }));
    }

    // Fetches the server's records anew on each call, so it can be polled from PumpUntil. A record
    // without a kind is treated as having an empty one and matches no named kind.
    std::vector<json> RecordsOfKind(const std::string& kind) const {
        std::vector<json> found;
        for (auto& record : server_->Records()) {
            if (record.value("kind", "") == kind) found.push_back(record);
        }
        return found;
    }

    fs::path dir_;
    // Declared before client_, which posts into it, so it is also destroyed after it.
    MainThreadQueue queue_;
    std::unique_ptr<interop::DevServer> server_;
    std::unique_ptr<SocketIoClient> client_;
    // Event name and payload in order of delivery; for "disconnect" the payload is the reason
    // text.
    std::vector<std::pair<std::string, json>> lifecycle_;
};

TEST_F(DevServerInterop, HandshakeQueryAndEmitArriveAndTheServerAnswers) {
    StartServer();
    // The language value holds a space, a non-ASCII letter and an ampersand. Without escaping, the
    // "&" would end the value after "bokmål" and the comparison below would fail.
    auto& client = MakeClient({{"version", "1.0.0"},
                               {"platform", "android"},
                               {"timezone", "-3"},
                               {"language", "Norsk bokmål & co"},
                               {"code", "-1"}});
    json initSession, clientConfig;
    client.On("sc_init_session", [&](const json& data) { initSession = data; });
    client.On("sc_client_config", [&](const json& data) { clientConfig = data; });
    // Emitting from the connect handler matters: an event emitted before the connection is
    // dropped.
    client.On("connect", [&](const json&) { client.Emit("cs_init_session", {{"code", -1}, {"deviceId", "dev-1"}}); });
    client.Open();

    ASSERT_TRUE(PumpUntil([&] { return !initSession.is_null(); }));
    EXPECT_EQ(initSession["code"], 42);
    EXPECT_EQ(initSession["status"], 0);
    // value() throws on a null json, so this line needs sc_client_config to have been delivered by
    // the time the wait for sc_init_session ends.
    EXPECT_TRUE(clientConfig.value("logAd", false));
    EXPECT_TRUE(client.Connected());
    EXPECT_FALSE(client.Id().empty());

    auto connects = RecordsOfKind("connect");
    ASSERT_EQ(connects.size(), 1u);
    const json& query = connects[0]["query"];
    // EIO and transport are not in the query given above; the client adds them itself. 4 is the
    // Engine.IO protocol revision that socket.io 4 speaks.
    EXPECT_EQ(query["EIO"], "4");
    EXPECT_EQ(query["transport"], "websocket");
    EXPECT_EQ(query["version"], "1.0.0");
    EXPECT_EQ(query["timezone"], "-3");
    EXPECT_EQ(query["language"], "Norsk bokmål & co");
    EXPECT_EQ(connects[0]["sid"], client.Id());

    auto events = RecordsOfKind("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "cs_init_session");
    EXPECT_EQ(events[0]["data"]["deviceId"], "dev-1");
}

TEST_F(DevServerInterop, ServerEmitsReachHandlersOnTheGameThreadOnly) {
    StartServer();
    auto& client = MakeClient();
    json custom;
    bool forceClose = false;
    std::vector<std::thread::id> threads;
    client.On("sc_custom", [&](const json& data) {
        custom = data;
        threads.push_back(std::this_thread::get_id());
    });
    client.On("sc_force_close", [&](const json&) {
        forceClose = true;
        threads.push_back(std::this_thread::get_id());
    });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));

    ASSERT_EQ(server_->Control({{"action", "emit"}, {"event", "sc_custom"}, {"data", {{"x", 1}}}})["ok"], true);
    ASSERT_EQ(server_->Control({{"action", "force_close"}})["ok"], true);
    // Both events wait in the game thread's queue, unseen, until it drains.
    const auto until = std::chrono::steady_clock::now() + 8s;
    while (queue_.Pending() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    // At least two, not exactly two, as other callbacks may be queued beside the two events.
    ASSERT_GE(queue_.Pending(), 2u);
    EXPECT_TRUE(custom.is_null());
    EXPECT_FALSE(forceClose);
    // Waiting for the second event covers both as long as order is kept, because sc_custom was
    // emitted first.
    ASSERT_TRUE(PumpUntil([&] { return forceClose; }));
    EXPECT_EQ(custom["x"], 1);
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DevServerInterop, AnsweredPingsKeepTheConnectionPastSeveralIntervals) {
    // Both values are in milliseconds: a silent client would be dropped about 500 ms after
    // connecting, well within the 1500 ms wait below.
    StartServer({"--ping-interval", "300", "--ping-timeout", "200"});
    auto& client = MakeClient();
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    // Five ping intervals: a client that did not answer would be dropped after the first.
    PumpUntil([] { return false; }, 1500ms);
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(CountLifecycle("disconnect"), 0);
    // A single connect record rules out a drop followed by a quick reconnect, which Connected()
    // alone would not reveal.
    EXPECT_EQ(RecordsOfKind("connect").size(), 1u);

    // An event that arrives shows that the link still carries data, beyond what the client
    // believes about its own state.
    client.Emit("cs_level_log", {{"level", 3}});
    ASSERT_TRUE(PumpUntil([&] { return RecordsOfKind("event").size() == 1; }));
}

// Nothing waits for a connection: the first event a connection carries is the first one the game
// makes on it.
TEST_F(DevServerInterop, EmitsMadeBeforeTheConnectionAreDroppedNotSentLater) {
    StartServer();
    auto& client = MakeClient();
    std::vector<std::string> dropped;
    client.OnEmitDropped([&](const std::string& event) { dropped.push_back(event); });
    client.On("connect", [&](const json&) { client.Emit("cs_init_session", {{"code", -1}}); });
    client.Emit("cs_level_log", {{"level", 1}});
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return RecordsOfKind("event").size() == 1; }));
    // Had the early cs_level_log been held back and sent on connecting, it would show up among
    // these records.
    EXPECT_EQ(RecordsOfKind("event")[0]["event"], "cs_init_session");
    EXPECT_EQ(dropped, (std::vector<std::string>{"cs_level_log"}));
}

TEST_F(DevServerInterop, ReconnectsAfterTheServerRestartsAndSendsTheUpdatedQuery) {
    StartServer();
    auto& client = MakeClient({{"code", "-1"}});
    std::vector<std::string> ids;
    client.On("connect", [&](const json&) {
        ids.push_back(client.Id());
        // The new value is used by the next handshake, not the current one. The first connection
        // stores ids[0], the reconnect sends it, and only then does this handler replace it with
        // ids[1]; hence the check for ids[0] below.
        client.SetQueryParam("session", client.Id());
    });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return ids.size() == 1; }));
    // The client keeps retrying the same URL, so the restarted server must get this port again
    // rather than a free one.
    const std::uint16_t port = server_->Port();
    // The server answers before it writes its record; a kill in between would lose the record.
    ASSERT_TRUE(PumpUntil([&] { return RecordsOfKind("connect").size() == 1; }));

    server_->Kill();
    ASSERT_TRUE(PumpUntil([&] { return CountLifecycle("disconnect") == 1; }));
    EXPECT_FALSE(client.Connected());
    // Has to be read straight after the wait for "disconnect", before the retries append their own
    // entries.
    EXPECT_EQ(lifecycle_.back().second, "transport close");
    // Waiting for an attempt while the server is still down makes sure that the client retries by
    // itself.
    ASSERT_TRUE(PumpUntil([&] { return CountLifecycle("reconnect_attempt") >= 1; }));

    ASSERT_TRUE(server_->Start(port));
    ASSERT_TRUE(PumpUntil([&] { return ids.size() == 2; }));
    EXPECT_TRUE(client.Connected());
    // The number of tries depends on how long the restart takes, so only a minimum is checked;
    // "reconnect" marks the success and must come once.
    EXPECT_GE(CountLifecycle("reconnecting"), 1);
    ASSERT_EQ(CountLifecycle("reconnect"), 1);
    // "reconnect" comes just before the "connect" of the new connection.
    ASSERT_GE(lifecycle_.size(), 2u);
    EXPECT_EQ(lifecycle_[lifecycle_.size() - 2].first, "reconnect");
    EXPECT_EQ(lifecycle_.back().first, "connect");

    // The server writes its record just after answering, so the client can be quicker.
    ASSERT_TRUE(PumpUntil([&] { return RecordsOfKind("connect").size() == 2; }));
    auto connects = RecordsOfKind("connect");
    EXPECT_EQ(connects.back()["query"]["session"], ids[0]);
    EXPECT_EQ(connects.back()["query"]["code"], "-1");
    EXPECT_NE(ids[1], ids[0]);
}

// As the reference client does: sent away by the server, or refused, it stays down until opened.
TEST_F(DevServerInterop, ServerSideDisconnectIsReportedAndTheClientStaysDown) {
    StartServer();
    auto& client = MakeClient();
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    ASSERT_EQ(server_->Control({{"action", "disconnect_all"}})["ok"], true);
    ASSERT_TRUE(PumpUntil([&] { return CountLifecycle("disconnect") == 1; }));
    // Entry 0 is the "connect", so entry 1 is the first thing that happened after it.
    EXPECT_EQ(lifecycle_[1].second, "io server disconnect");
    PumpUntil([] { return false; }, 800ms);  // several back-off periods
    EXPECT_EQ(CountLifecycle("reconnect_attempt"), 0);
    EXPECT_EQ(RecordsOfKind("connect").size(), 1u);

    client.Open();
    // lifecycle_ is not cleared between connections, so the second "connect" brings the count to
    // two.
    ASSERT_TRUE(PumpUntil([&] { return CountLifecycle("connect") == 2; }));
}

TEST_F(DevServerInterop, ARefusedHandshakeIsReportedAndNotRetried) {
    StartServer();
    // Set before the client opens, so that its very first handshake is refused.
    ASSERT_EQ(server_->Control({{"action", "refuse"}, {"refuse", true}})["ok"], true);
    auto& client = MakeClient();
    std::vector<json> errors;
    client.On("connect_error", [&](const json& data) { errors.push_back(data); });
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], "server refused: refused by the dev server");
    PumpUntil([] { return false; }, 800ms);
    EXPECT_EQ(errors.size(), 1u);
    // The server's own count would also expose a retry that the client did not report.
    EXPECT_EQ(RecordsOfKind("refused").size(), 1u);
    EXPECT_EQ(CountLifecycle("reconnect_attempt"), 0);
    EXPECT_FALSE(client.Connected());
}

TEST_F(DevServerInterop, CloseSaysGoodbyeAndStaysClosed) {
    StartServer();
    auto& client = MakeClient();
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Connected(); }));
    client.Close();
    ASSERT_TRUE(PumpUntil([&] { return RecordsOfKind("disconnect").size() == 1; }));
    // This reason means the client sent a disconnect packet; a connection that was merely cut
    // would be recorded as a transport failure.
    EXPECT_EQ(RecordsOfKind("disconnect")[0]["reason"], "client namespace disconnect");
    // Longer than both the 300 ms close timeout and the longest back-off, so a late reconnect
    // would show up.
    PumpUntil([] { return false; }, 500ms);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(CountLifecycle("reconnect_attempt"), 0);
    // The same close seen from the client's side, where socket.io gives it another name.
    EXPECT_EQ(lifecycle_.back().second, "io client disconnect");
}

}  // namespace
