// The telemetry client in a running engine against the real Node.js socket.io@4 dev server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dev_server.h"
#include "platform/net/socket_io_options.h"
#include "telemetry_fixture.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Each test runs against its own dev server, which logs to events.jsonl in the test's folder. The
// checks compare both ends: the client's state in this process, and the records the server wrote
// of what reached it.
class TelemetryInterop : public TelemetryTest {
protected:
    void SetUp() override {
        TelemetryTest::SetUp();
        // GTEST_SKIP returns from SetUp here, so server_ stays null. TearDown still runs after a
        // skip, and resetting a null pointer there does nothing.
        if (auto missing = interop::DevServer::MissingPrerequisite()) GTEST_SKIP() << *missing;
        server_ = std::make_unique<interop::DevServer>(folder_ / "events.jsonl");
        ASSERT_TRUE(server_->Start()) << "dev server did not start";
        // The real client, delivering on this engine's frame, with a short back-off.
        telemetry::NetManager::SetConnectionFactory([this](const telemetry::ConnectionOptions& options) {
            return MakeSocketIoConnection(options, engine_.mainThread(), [](engine::SocketIoOptions& o) {
                // Retries 100 to 300 ms apart and a 3 s connect timeout leave room for several
                // attempts within RunUntil's default 10 s.
                o.backoff.min = 100ms;
                o.backoff.max = 300ms;
                o.connectTimeout = 3s;
                o.closeTimeout = 300ms;
                o.seed = 5;
            });
        });
    }
    // Undoes SetUp in reverse: the client goes while its server and the engine are still there,
    // then the server, then the base fixture.
    void TearDown() override {
        telemetry::NetManager::Destroy();
        server_.reset();
        TelemetryTest::TearDown();
    }

    // The client delivers on the engine's frame, so waiting has to tick the engine; a plain sleep
    // would never show progress. The limit is wall-clock time, and the 5 ms sleep gives the server
    // process time to answer. The condition is checked after each tick, and false means the limit
    // ran out.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            engine_.Tick(1.0f / 60);
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Asks the server for its records afresh on each call, so it can be polled from RunUntil.
    // Defaults in value() make a record without these keys a mismatch instead of an exception.
    // Order is kept: at(0) is the earliest match.
    std::vector<json> Received(const std::string& event) const {
        std::vector<json> found;
        for (const json& record : server_->Records())
            if (record.value("kind", "") == "event" && record.value("event", "") == event) found.push_back(record);
        return found;
    }
    std::vector<json> Connects() const {
        std::vector<json> found;
        for (const json& record : server_->Records())
            if (record.value("kind", "") == "connect") found.push_back(record);
        return found;
    }

    std::unique_ptr<interop::DevServer> server_;
};

TEST_F(TelemetryInterop, FirstRunOpensASessionAndRecordsReachTheServer) {
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    net.Start(server_->Url());
    // The manager pointer is tested first because the condition may run before it is set.
    ASSERT_TRUE(RunUntil([&] { return net.manager && net.manager->SocketOpen(); }));
    // No device id yet: nothing asks for a session until the identifier arrives.
    EXPECT_FALSE(RunUntil([&] { return !Received("cs_init_session").empty(); }, 300ms));
    adId_->Answer("ad-xyz");
    ASSERT_TRUE(RunUntil([&] { return net.IsOnline(); }));

    // Query values are text, so the code is "-1" here but the number -1 in the event payload
    // below.
    const json query = Connects().at(0)["query"];
    EXPECT_EQ(query["version"], "1.2.3");
    EXPECT_EQ(query["platform"], "android");
    EXPECT_EQ(query["timezone"], "-3");
    EXPECT_EQ(query["language"], "English");
    EXPECT_EQ(query["code"], "-1");
    EXPECT_EQ(query["transport"], "websocket");
    const json init = Received("cs_init_session").at(0)["data"];
    EXPECT_EQ(init["deviceId"], "ad-xyz");
    EXPECT_EQ(init["code"], -1);
    EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 42);
    EXPECT_TRUE(log_.Contains("<color=#779933>SCClientConfig</color>"));
    EXPECT_TRUE(log_.Contains("<color=#779933>SCRemoteConfig</color>"));

    telemetry::LogManager::LogLevel(3, data::LevelDifficulty::Hard, 60, data::PassLevelStatus::FailAfterPassed,
                                    "result");
    telemetry::LogManager::LogAds(telemetry::AdsType::RewardedVideo, "ad-1", "sim", "video", "click_home", 3);
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Success);
    // The ad update is sent last and one socket keeps its order, so once it has arrived the level
    // and ad records are there too.
    ASSERT_TRUE(RunUntil([&] { return !Received("cs_update_ad_log").empty(); }));
    const json level = Received("cs_level_log").at(0)["data"];
    // Whole-object equality also catches extra fields. clientTime differs on each run, so it is
    // compared with itself.
    EXPECT_EQ(level, (json{{"clientTime", level["clientTime"]},
                           {"level", 3},
                           {"difficulty", "hard"},
                           {"duration", 60},
                           {"status", "failafterpassed"},
                           {"where", "result"}}));
    // UpdateLogAds is given no id; the client itself must tie the update to the ad logged before
    // it.
    EXPECT_EQ(Received("cs_update_ad_log").at(0)["data"]["sessionId"],
              Received("cs_ad_log").at(0)["data"]["sessionId"]);
}

TEST_F(TelemetryInterop, AfterALostServerTheClientReopensTheSessionNamingItsOldSocket) {
    // With the device id already set, the session opens without waiting for an advertising
    // identifier.
    telemetry::AccountManager::Instance().SetDeviceId("dev-1");
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    net.Start(server_->Url());
    ASSERT_TRUE(RunUntil([&] { return net.IsOnline(); }));
    const std::string firstId = net.manager->SocketId();
    // The client keeps retrying the address given to Start, so the server must come back on the
    // same port.
    const std::uint16_t port = server_->Port();

    server_->Kill();
    ASSERT_TRUE(RunUntil([&] { return log_.Contains("Reconnecting"); }));
    EXPECT_FALSE(net.IsOnline());
    log_.Take();
    telemetry::LogManager::LogTimeLoadGame(900, 1);  // dropped: no session
    EXPECT_TRUE(log_.Contains("ZephraSDK: Not online"));

    ASSERT_TRUE(server_->Start(port));
    ASSERT_TRUE(RunUntil([&] { return net.IsOnline(); }));
    const json query = Connects().back()["query"];
    EXPECT_EQ(query["session"], firstId);
    EXPECT_EQ(query["code"], "-1");  // the code of Start; the server still hands back the stored one
    EXPECT_EQ(Received("cs_init_session").back()["data"]["code"], 42);
    // A record logged while offline is not queued and replayed once the session reopens.
    EXPECT_TRUE(Received("cs_load_game_log").empty());
}

TEST_F(TelemetryInterop, ServerConfigAndForceCloseAct) {
    telemetry::AccountManager::Instance().SetDeviceId("dev-1");
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    net.Start(server_->Url());
    ASSERT_TRUE(RunUntil([&] { return net.IsOnline(); }));

    // Setting the config and sending it are separate commands; the client is only expected to
    // change after the second.
    ASSERT_EQ(
        server_->Control(
            {{"action", "set_config"},
             {"config",
              {{"sc_client_config", {{"logAd", true}}},
               {"sc_remote_config",
                {{"remoteConfigData", json::object()}, {"mapKeyValue", {{"coinUpdateLevelBase", 1.5}}}}}}}})["ok"],
        true);
    ASSERT_EQ(server_->Control({{"action", "send_config"}})["ok"], true);
    // The config names logAd alone, and a flag it leaves out ends up off.
    ASSERT_TRUE(RunUntil([&] { return !telemetry::LogConfig::Current().LogLevel; }));
    // 1.5 has an exact float value, so == is sound here.
    ASSERT_TRUE(RunUntil([&] { return telemetry::RemoteConfigManager::Config().coinUpdateLevelBase == 1.5f; }));
    EXPECT_TRUE(telemetry::LogConfig::Current().LogAds);

    ASSERT_EQ(server_->Control({{"action", "force_close"}})["ok"], true);
    ASSERT_TRUE(RunUntil([&] { return engine_.quitRequested(); }));
}

}  // namespace
