// A server that floods the client with session and configuration messages while only frames run
// (nobody asks for the log): frames keep running, what waits for them and the log kept for the
// driver stay bounded, the queue file is written at most once a frame and the preferences at
// most once a second however many messages arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "../../fuzz/link/scripted_peer.h"
#include "platform/core/log.h"
#include "platform/net/socket_io_options.h"
#include "platform/store/pref_store.h"
#include "telemetry/persist.h"
#include "telemetry_fixture.h"

namespace {

using namespace std::chrono_literals;

class FloodTest : public TelemetryTest {
protected:
    void SetUp() override {
        TelemetryTest::SetUp();
        telemetry::NetManager::SetConnectionFactory([this](const telemetry::ConnectionOptions& options) {
            return MakeSocketIoConnection(options, engine_.mainThread(), [this](engine::SocketIoOptions& o) {
                o.transport = peer_.Factory();
                o.reconnection = false;
                o.seed = 1;
            });
        });
    }
    void TearDown() override {
        telemetry::NetManager::Destroy();
        TelemetryTest::TearDown();
    }

    engine::ScriptedPeer peer_;
};

TEST_F(FloodTest, ThousandsOfMessagesCostBoundedRoomAndFewWrites) {
    engine::LogCapture kept(1000);  // as the driver keeps lines for `state`, with a smaller bound
    telemetry::AccountManager::Instance().SetDeviceId("device-1");
    telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/");
    ASSERT_TRUE(peer_.WaitForConnections(1));
    peer_.Deliver(R"(0{"sid":"e1","upgrades":[],"pingInterval":60000,"pingTimeout":60000})");
    peer_.Deliver(R"(40{"sid":"socket-1"})");
    ASSERT_TRUE(peer_.Sync());
    engine_.Tick(1.0f / 60);
    ASSERT_TRUE(peer_.Sync());

    const telemetry::PersistCounts before = telemetry::Counts();
    const auto started = std::chrono::steady_clock::now();
    constexpr int kFrames = 10;
    constexpr int kPerFrame = 1000;
    std::size_t mostWaiting = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int i = 0; i < kPerFrame; ++i) {
            const int code = frame * kPerFrame + i;
            peer_.Deliver(R"(42["sc_init_session",{"code":)" + std::to_string(code) + "}]");
            peer_.Deliver(R"(42["sc_remote_config",{"remoteConfigData":{"coinUpdateLevelBase":)" +
                          std::to_string(code) + R"(},"mapKeyValue":{}}])");
        }
        ASSERT_TRUE(peer_.Sync());
        mostWaiting = std::max(mostWaiting, engine_.mainThread().Pending());
        engine_.Tick(1.0f / 60);
    }

    // Every frame ran, and never more waited for one than the link's room for server events.
    EXPECT_EQ(engine_.time().frameCount, kFrames + 1);
    EXPECT_LE(mostWaiting, engine::SocketIoOptions{}.maxPendingEvents + 4);
    const telemetry::PersistCounts& after = telemetry::Counts();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    EXPECT_LE(after.storeWrites - before.storeWrites,
              static_cast<std::size_t>(telemetry::kPrefCommitBurst + 1 + seconds.count()));
    EXPECT_LE(after.queueFileWrites - before.queueFileWrites, static_cast<std::size_t>(kFrames));
    EXPECT_TRUE(log_.Contains("server events dropped while the game was behind"));
    // The newest lines are kept, after one line saying how many older ones went.
    const auto lines = kept.Take();
    EXPECT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines.front().text.rfind("log capture full: ", 0), 0u) << lines.front().text;
    EXPECT_NE(lines.back().text.find("remoteConfigData"), std::string::npos) << lines.back().text;

    // The session is open; what waits for its commit is written when the client stops, and what
    // was stored is the last message handled.
    EXPECT_TRUE(telemetry::NetManager::Instance().IsOnline());
    telemetry::NetManager::Destroy();
    EXPECT_EQ(telemetry::PendingPrefs(), 0u);
    const int code = telemetry::AccountManager::Instance().Code();
    EXPECT_GT(code, 0);
    EXPECT_EQ(engine::PrefStore(engine::Database::Get(engine_)).GetInt(telemetry::AccountManager::KeyCode), code);
}

}  // namespace
