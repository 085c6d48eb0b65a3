// The connection's life: handshake query, opening the session, dropping records while offline,
// reconnecting, and what arrives from the server.
#include <gtest/gtest.h>

#include "platform/core/settings.h"
#include "telemetry/client_messages.h"
#include "telemetry/net_monobehavior.h"
#include "telemetry/server_messages.h"
#include "telemetry/telemetry_setup.h"
#include "telemetry_fixture.h"

namespace {

using engine::LogLevel;
using nlohmann::json;

// Drives the telemetry client against a fake connection whose server events are fired by hand,
// then checks what the client sends, stores and logs. Records pass only after a whole sequence:
// the client starts, the socket connects, the client sends cs_init_session and the server answers
// sc_init_session. Online() gives a client that has already come through it, while the other tests
// walk the steps themselves with StartClient, Connect and Fire. Taking from log_ empties it, so
// tests discard earlier lines before the step they examine; TakeLog moves the rest into lines_,
// the only place Logged searches.
class ConnectionTest : public TelemetryTest {
protected:
    // Tests that use connection_ call this or Online() first, because the fake is there to use
    // only once the client has started.
    void StartClient() { telemetry::NetManager::Instance().Start("http://127.0.0.1:12244/publish/"); }
    // Compares the whole text, colour tags included, and looks only at lines already moved by
    // TakeLog.
    bool Logged(LogLevel level, const std::string& text) {
        for (const auto& line : lines_)
            if (line.level == level && line.text == text) return true;
        return false;
    }
    // Appends instead of replacing, so lines from several takes in one test stay searchable
    // together.
    void TakeLog() {
        auto taken = log_.Take();
        lines_.insert(lines_.end(), taken.begin(), taken.end());
    }
    std::vector<engine::LogCapture::Line> lines_;
};

TEST_F(ConnectionTest, HandshakeQueryCarriesTheDeviceAndPlayerCodeInOrder) {
    telemetry::AccountManager::Instance().SetCode(42);
    StartClient();
    ASSERT_NE(connection_, nullptr);
    // The query is compared as an ordered list, so a swapped pair fails just as a wrong value
    // does. Values travel as text, the code 42 as "42", and there is no "session" entry because no
    // socket has connected yet.
    const engine::QueryParams expected{
        {"version", "1.2.3"}, {"platform", "android"}, {"timezone", "-3"}, {"language", "English"}, {"code", "42"}};
    EXPECT_EQ(connection_->Query(), expected);
    EXPECT_EQ(connection_->opens, 1);
    EXPECT_EQ(telemetry::NetManager::Instance().uri, "http://127.0.0.1:12244/publish/");
    // Handlers must be in place before the socket connects, so that an event arriving straight
    // after finds one.
    for (const char* event :
         {"connect", "disconnect", "error", "reconnect", "reconnecting", "reconnect_attempt", "reconnect_failed",
          "sc_init_session", "sc_client_config", "sc_remote_config", "sc_ad_log", "sc_update_ad_log",
          "sc_load_game_log", "sc_session_mode_log", "sc_force_update_version", "sc_force_close"}) {
        EXPECT_TRUE(connection_->Handles(event)) << event;
    }
}

TEST_F(ConnectionTest, FirstRunSendsInitSessionOnlyOnceTheAdvertisingIdArrives) {
    StartClient();
    // With no device id stored, connecting alone sends nothing: the session request has to name
    // the device, so it waits for the answer below.
    connection_->Connect("sock-1");
    EXPECT_TRUE(connection_->EmittedAs("cs_init_session").empty());

    adId_->Answer("ad-123");
    EXPECT_EQ(telemetry::AccountManager::Instance().DeviceId(), "ad-123");
    const auto sent = connection_->EmittedAs("cs_init_session");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data["deviceId"], "ad-123");
    // -1 is the code of a player to whom the server has not yet given one.
    EXPECT_EQ(sent[0].data["code"], -1);
}

// The advertising id follows the player across apps: the server gets it whole, the log a prefix.
TEST_F(ConnectionTest, TheAdvertisingIdReachesTheServerButOnlyItsPrefixTheLog) {
    StartClient();
    connection_->Connect("sock-1");
    // Drops the lines of starting and connecting, so the checks below see only what the answer
    // caused.
    log_.Take();
    adId_->Answer("38f2c0de-1111-4222-8333-944455556666");
    const auto sent = connection_->EmittedAs("cs_init_session");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data["deviceId"], "38f2c0de-1111-4222-8333-944455556666");
    // The log keeps four characters, "38f2", and then the mark. Searching for the first eight
    // therefore has to fail, while the payload above still holds the full id.
    EXPECT_FALSE(log_.Contains("38f2c0de"));
    EXPECT_TRUE(log_.Contains(R"("deviceId":"38f2<hidden>")"));
}

TEST_F(ConnectionTest, UnsupportedAdvertisingIdIsStoredAndTheSessionStillOpens) {
    // Has to come before the start: the placeholder id is stored during it, with no answer to wait
    // for, so the later connect can send at once.
    UseAdvertisingId(false);
    StartClient();
    EXPECT_EQ(telemetry::AccountManager::Instance().DeviceId(), "UnSupported");
    connection_->Connect("sock-1");
    const auto sent = connection_->EmittedAs("cs_init_session");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data["deviceId"], "UnSupported");
    connection_->Fire("sc_init_session", {{"code", 5}});
    EXPECT_TRUE(telemetry::NetManager::Instance().IsOnline());
}

TEST_F(ConnectionTest, KnownDeviceSkipsTheFirstRunRequestAndSendsOnConnect) {
    telemetry::AccountManager::Instance().SetDeviceId("known");
    Fresh();  // a later run: read back from the store
    StartClient();
    // Starting with a stored id asks for no advertising id. The scene object in the last test does
    // ask, even when an id is known.
    EXPECT_TRUE(adId_->pending.empty());
    connection_->Connect("sock-1");
    ASSERT_EQ(connection_->EmittedAs("cs_init_session").size(), 1u);
    EXPECT_EQ(connection_->EmittedAs("cs_init_session")[0].data["deviceId"], "known");
}

TEST_F(ConnectionTest, RecordsBeforeTheSessionOpensAreDroppedWithTheNotOnlineLine) {
    telemetry::AccountManager::Instance().SetDeviceId("known");
    StartClient();
    connection_->Connect("sock-1");
    // The connect has already sent a cs_init_session. Clearing it lets the count further down
    // cover only the one sent by hand.
    connection_->emitted.clear();
    log_.Take();

    telemetry::LogManager::LogTimeLoadGame(1200, 3);
    EXPECT_TRUE(connection_->emitted.empty());
    TakeLog();
    // A dropped record leaves three warnings: the reason, the message's class and the time. The
    // colour 0092cc marks the sending side, and 779933 marks received messages. The exact time can
    // match only because the clock is fixed in these tests.
    EXPECT_TRUE(Logged(LogLevel::Warning, "<color=#0092cc>ZephraSDK: Not online</color>"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "<color=#0092cc>CSLoadGameLog</color>"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "<color=#0092cc>2024-03-09T15:42:07</color>"));

    // An init session goes out even while not online.
    telemetry::CSInitSession().Send(false);
    EXPECT_EQ(connection_->EmittedAs("cs_init_session").size(), 1u);

    connection_->Fire("sc_init_session", {{"code", 42}});
    // The same record now goes out. Exactly one is expected, which also shows that the earlier one
    // was dropped and not held back for later.
    telemetry::LogManager::LogTimeLoadGame(1200, 3);
    ASSERT_EQ(connection_->EmittedAs("cs_load_game_log").size(), 1u);
    EXPECT_EQ(connection_->EmittedAs("cs_load_game_log")[0].data["timeLoadGame"], 1200);
}

TEST_F(ConnectionTest, ReconnectingClosesTheSessionAndTheNextHandshakeNamesTheOldSocket) {
    FakeConnection& c = Online("first-sid");
    EXPECT_TRUE(telemetry::NetManager::Instance().IsOnline());
    // The entry with the socket's id sits last in the query, after the fixed entries.
    EXPECT_EQ(c.Query().back(), (std::pair<std::string, std::string>{"session", "first-sid"}));

    // The socket is marked closed before the event fires, so the client handles the disconnect
    // with the connection already down.
    c.open = false;
    c.Fire("disconnect", "transport close");
    EXPECT_FALSE(telemetry::NetManager::Instance().IsOnline());
    c.Fire("reconnecting", 1);
    // Clearing this flag is what keeps the client offline after the socket is open again. Without
    // it, records would go out under the session of the old socket.
    EXPECT_FALSE(telemetry::NetManager::Instance()._isSessionStarted);

    c.Connect("second-sid");  // sends CSInitSession again
    EXPECT_FALSE(telemetry::NetManager::Instance().IsOnline());
    telemetry::LogManager::LogLevel(1, data::LevelDifficulty::Easy, 10, data::PassLevelStatus::Pass, "home");
    EXPECT_TRUE(c.EmittedAs("cs_level_log").empty());
    // Online() leaves the emitted list empty, so the single request counted here belongs to the
    // second connection.
    EXPECT_EQ(c.EmittedAs("cs_init_session").size(), 1u);

    // The old socket's entry must be replaced, not joined by a second one. The loop counts the
    // entries because looking only at the last would miss a leftover "first-sid".
    int sessions = 0;
    for (const auto& [key, value] : c.Query()) {
        if (key == "session") {
            ++sessions;
            EXPECT_EQ(value, "second-sid");
        }
    }
    EXPECT_EQ(sessions, 1);

    // Only the server's new answer reopens the session. The level record refused above is not sent
    // afterwards, so the count is one.
    c.Fire("sc_init_session", {{"code", 7}});
    telemetry::LogManager::LogLevel(1, data::LevelDifficulty::Easy, 10, data::PassLevelStatus::Pass, "home");
    EXPECT_EQ(c.EmittedAs("cs_level_log").size(), 1u);
}

TEST_F(ConnectionTest, ConnectionEventsWriteTheirLines) {
    StartClient();
    log_.Take();
    connection_->Connect("sid");
    connection_->Fire("disconnect", "io server disconnect");
    connection_->Fire("error", "refused");
    connection_->Fire("reconnect_attempt", 1);
    connection_->Fire("reconnecting", 1);
    connection_->Fire("reconnect", 1);
    connection_->Fire("reconnect_failed", nullptr);
    TakeLog();
    // These are plain Info lines without colour tags, unlike those of messages. "True" is a line
    // of its own, written on connecting beside "Connected".
    for (const char* line : {"Connected", "True", "OnDisconnect", "OnError", "ReconnectAttempt", "Reconnecting",
                             "Reconnected", "ReconnectFailed"}) {
        EXPECT_TRUE(Logged(LogLevel::Info, line)) << line;
    }
}

TEST_F(ConnectionTest, ReceivedMessageIsLoggedInTheReceiveColourThenActedOn) {
    Online();
    log_.Take();
    connection_->Fire("sc_client_config", {{"logAd", true}, {"status", 0}});
    TakeLog();
    EXPECT_TRUE(Logged(LogLevel::Warning, "<color=#779933>2024-03-09T15:42:07</color>"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "<color=#779933>SCClientConfig</color>"));
    // The JSON line is recognised by its colour tag and one member, so the test does not depend on
    // how the other members are ordered.
    bool jsonLine = false;
    for (const auto& line : lines_)
        jsonLine |= line.text.find("<color=#779933>{") == 0 && line.text.find("\"logAd\":true") != std::string::npos;
    EXPECT_TRUE(jsonLine);
    EXPECT_TRUE(telemetry::LogConfig::Current().LogAds);
    // The message never names this switch. One left out counts as off, so LogLevel goes from on to
    // off here.
    EXPECT_FALSE(telemetry::LogConfig::Current().LogLevel);
}

TEST_F(ConnectionTest, ClientConfigWithOnlyAdsOnSwitchesEveryOtherRecordOff) {
    FakeConnection& c = Online();
    c.Fire("sc_client_config", {{"logAd", true}});
    log_.Take();

    // Seven calls follow, one for each kind of record and one for the ad update. Only the two
    // about ads may reach the connection; each of the other five leaves its own warning.
    telemetry::LogManager::LogLevel(1, data::LevelDifficulty::Easy, 1, data::PassLevelStatus::Pass, "w");
    telemetry::LogManager::LogInApp("p", "t", "tok", "USD", "0.99", "shop", 1);
    telemetry::LogManager::LogResource("Earn", "Gold", "Coin", "USD", 1, 1, 0, 1, std::nullopt);
    telemetry::LogManager::LogTimeLoadGame(1, 1);
    telemetry::LogManager::LogSessionMode("m", 1, 2, 1, 1);
    telemetry::LogManager::LogAds(telemetry::AdsType::Interstitial, "id", "src", "name", "click_home", 1);
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Success);

    std::vector<std::string> events;
    for (const auto& e : c.emitted) events.push_back(e.event);
    // Comparing the full list catches a stray event as well as a missing one, and fixes the order
    // in which the two were sent.
    EXPECT_EQ(events, (std::vector<std::string>{"cs_ad_log", "cs_update_ad_log"}));
    TakeLog();
    for (const char* warning : {"Server Config Turn Off Log Level", "Server Config Turn Off Log In-App",
                                "Server Config Turn Off Log Resource", "Server Config Turn Off Log Time Load Game",
                                "Server Config Turn Off Log Session Mode"}) {
        EXPECT_TRUE(Logged(LogLevel::Warning, warning)) << warning;
    }
}

TEST_F(ConnectionTest, InitSessionStoresTheCodeOpensTheSessionAndFlushesTheQueue) {
    telemetry::AccountManager::Instance().SetDeviceId("known");
    StartClient();
    telemetry::NetManager& net = telemetry::NetManager::Instance();
    // Important while offline: kept in the file for the session.
    telemetry::CSAdLog("s1", "Interstitial", "a", "b", "c", "d", 1).Send(true);
    // Send(true) marks the message as important, so being offline puts it in the queue, where an
    // ordinary record would be dropped.
    ASSERT_EQ(net.queueImportantMessage.size(), 1u);
    connection_->Connect("sid");
    // Removes the session request sent on connecting, leaving only what the server's answer sets
    // off.
    connection_->emitted.clear();

    connection_->Fire("sc_init_session", {{"code", 42}});
    EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 42);
    EXPECT_TRUE(net._isSessionStarted);
    // The queue has to be empty after the flush, or the same ad record would go out again with the
    // next session.
    EXPECT_TRUE(net.queueImportantMessage.empty());
    ASSERT_EQ(connection_->EmittedAs("cs_ad_log").size(), 1u);
    EXPECT_EQ(connection_->EmittedAs("cs_ad_log")[0].data["sessionId"], "s1");

    Fresh();
    EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 42);  // read back from the store
}

TEST_F(ConnectionTest, UnknownEventsAndBadPayloadsChangeNothing) {
    FakeConnection& c = Online();
    c.Fire("sc_subscribe_topic", {{"topic", "x"}});  // no class: not even subscribed
    EXPECT_FALSE(c.Handles("sc_subscribe_topic"));

    log_.Take();
    c.Fire("sc_init_session", {{"code", "not a number"}});
    // 7 is the code Online() opened the session with; the text in place of a number must not
    // overwrite it.
    EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 7);
    c.Fire("sc_client_config", "a text, not an object");
    EXPECT_TRUE(telemetry::LogConfig::Current().LogAds);
    TakeLog();
    // Each of the two bad payloads writes one "abandoned" line. The unknown event was fired before
    // the log was emptied, so it plays no part in the count.
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const auto& l) { return l.text.find("abandoned") != std::string::npos; }),
              2);
    // A known event with no members takes the defaults: every switch off.
    c.Fire("sc_client_config");
    EXPECT_FALSE(telemetry::LogConfig::Current().LogAds);
    EXPECT_FALSE(telemetry::LogConfig::Current().LogResource);
}

// An event that came without its argument is not an empty message: a bare sc_init_session
// would store code 0 and a bare sc_client_config would switch every record off.
TEST_F(ConnectionTest, AServerEventWithoutItsArgumentIsAbandonedWithOneLine) {
    FakeConnection& c = Online();
    log_.Take();
    // nullptr arrives as a JSON null. That differs from firing with no second argument, as the
    // test above does, which is taken as an object without members and does apply the defaults.
    c.Fire("sc_init_session", nullptr);
    c.Fire("sc_client_config", nullptr);
    EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 7);
    EXPECT_TRUE(telemetry::LogConfig::Current().LogAds);
    EXPECT_TRUE(telemetry::LogConfig::Current().LogLevel);
    TakeLog();
    // One line for each event and nothing else: an abandoned event is not echoed like a received
    // message.
    EXPECT_EQ(lines_.size(), 2u);
    EXPECT_TRUE(Logged(LogLevel::Warning,
                       "<color=#779933>sc_init_session abandoned: cannot convert null to an object</color>"));
}

TEST_F(ConnectionTest, AnEmitTheConnectionCouldNotSendWritesTheNotOnlineLine) {
    FakeConnection& c = Online();
    // The session still counts as open, so the record gets as far as the connection and is refused
    // there. That is why it appears in dropped, and why the not-online line comes after the
    // attempt.
    c.lost = true;
    log_.Take();
    telemetry::LogManager::LogTimeLoadGame(1200, 3);
    EXPECT_TRUE(c.emitted.empty());
    EXPECT_EQ(c.dropped, (std::vector<std::string>{"cs_load_game_log"}));
    EXPECT_TRUE(log_.Contains("<color=#0092cc>ZephraSDK: Not online</color>"));
}

// A server that opens the session before the client asked for one: records wait for the
// client's own CSInitSession on that connection.
TEST_F(ConnectionTest, RecordsWaitForTheSessionOfTheirOwnConnection) {
    StartClient();  // first run: no device id, so nothing is sent on connect
    connection_->Connect("sock-1");
    // The server's answer opens the session, but this connection has not sent its own request, so
    // the record below is still refused.
    connection_->Fire("sc_init_session", {{"code", 3}});
    log_.Take();
    telemetry::LogManager::LogTimeLoadGame(1200, 3);
    EXPECT_TRUE(connection_->emitted.empty());
    EXPECT_TRUE(log_.Contains("ZephraSDK: Not online"));

    adId_->Answer("ad-1");
    telemetry::LogManager::LogTimeLoadGame(1300, 3);
    // The answered id sends the request, and the next record follows without another answer from
    // the server. The two events are the request and the 1300 record; the 1200 one is gone.
    ASSERT_EQ(connection_->emitted.size(), 2u);
    EXPECT_EQ(connection_->emitted[0].event, "cs_init_session");
    EXPECT_EQ(connection_->emitted[1].event, "cs_load_game_log");
}

TEST_F(ConnectionTest, SecretsAndHugeMessagesStayOutOfTheLog) {
    FakeConnection& c = Online();
    log_.Take();
    telemetry::LogManager::LogInApp("gold_pack", "tx-1", "secret-purchase-token", "USD", "1.99", "shop", 4);
    ASSERT_EQ(c.EmittedAs("cs_inapp_log").size(), 1u);
    EXPECT_EQ(c.EmittedAs("cs_inapp_log")[0].data["purchaseToken"], "secret-purchase-token");
    EXPECT_FALSE(log_.Contains("secret-purchase-token"));
    // The token is hidden whole, while a device id keeps its first four characters.
    EXPECT_TRUE(log_.Contains(R"("purchaseToken":"<hidden>")"));

    // A 2 MB configuration is echoed to the log in a few hundred bytes.
    c.Fire("sc_remote_config",
           {{"remoteConfigData", json::object()}, {"mapKeyValue", {{"blob", std::string(2 << 20, 'x')}}}});
    // 2 << 20 is 2,097,152 characters, so a line under 1200 proves the echo is cut. The limit
    // applies to each line taken, those of the purchase record included.
    for (const auto& line : log_.Take()) EXPECT_LT(line.text.size(), 1200u);
}

TEST_F(ConnectionTest, ForceCloseEndsTheGameThroughTheEnginesQuit) {
    FakeConnection& c = Online();
    EXPECT_FALSE(engine_.quitRequested());
    c.Fire("sc_force_close", {{"status", 0}});
    // Quitting is a request noted by the engine, so the test carries on and can read it together
    // with the exit code.
    EXPECT_TRUE(engine_.quitRequested());
    EXPECT_EQ(engine_.exitCode(), 0);
}

TEST_F(ConnectionTest, SendFailureIsReportedAndSwallowed) {
    // Started but never connected, so an important message takes the path into the queue.
    StartClient();
    log_.Take();
    // A level record cannot be kept in the file: refused before it joins the queue.
    EXPECT_NO_THROW(telemetry::CSLevelLog(1, "easy", 1, "pass", "w").Send(true));
    EXPECT_TRUE(telemetry::NetManager::Instance().queueImportantMessage.empty());
    EXPECT_TRUE(log_.Contains("<color=#0092cc>Send --- Exception: CSLevelLog cannot be kept"));
}

TEST_F(ConnectionTest, TheLoadingSceneObjectStartsTheConnectionOnceAndRefreshesTheDeviceId) {
    telemetry::AccountManager::Instance().SetDeviceId("old");
    // The scene object takes its address from this setting, so it has to be set before the scene
    // is loaded.
    engine::Settings::Get(engine_).Set("NetMonobehavior.uri", "http://10.0.0.5:12244/publish/");
    engine_.RegisterScene("Loading", [](engine::Engine& e) { telemetry::BuildLoadingSceneObjects(e); });
    engine_.RegisterScene("Next", [](engine::Engine&) {});
    engine_.LoadScene("Loading");
    // Two frames run before anything is checked, both here and when the scene is loaded the second
    // time.
    engine_.Tick(1.0f / 60);
    engine_.Tick(1.0f / 60);
    ASSERT_NE(connection_, nullptr);
    EXPECT_EQ(telemetry::NetManager::Instance().uri, "http://10.0.0.5:12244/publish/");
    EXPECT_TRUE(log_.Contains("Start Connect With: http://10.0.0.5:12244/publish/"));
    // A request is waiting although the id "old" is already stored; its answer replaces the stored
    // id.
    ASSERT_EQ(adId_->pending.size(), 1u);
    adId_->Answer("new");
    EXPECT_EQ(telemetry::AccountManager::Instance().DeviceId(), "new");

    // It survives scene loads, and a second copy of the first scene does not connect again.
    FakeConnection* first = connection_;
    engine_.LoadScene("Next");
    engine_.Tick(1.0f / 60);
    engine_.LoadScene("Loading");
    engine_.Tick(1.0f / 60);
    engine_.Tick(1.0f / 60);
    // The two checks cover different failures: the pointer shows that no new connection took the
    // first one's place, and the count that the second copy of the object did not stay.
    EXPECT_EQ(connection_, first);
    EXPECT_EQ(engine_.FindObjectsOfType<telemetry::NetMonobehavior>().size(), 1u);
    engine::Settings::Get(engine_).Set("NetMonobehavior.uri", "http://127.0.0.1:12244/publish/");
}

}  // namespace
