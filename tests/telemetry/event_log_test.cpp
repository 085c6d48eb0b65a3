// The event log facade, the player identity and the remote configuration.
#include <gtest/gtest.h>

#include <regex>

#include "platform/store/pref_store.h"
#include "telemetry_fixture.h"

namespace {

using nlohmann::json;

// Checks the payloads the event log calls produce, how the player's identity is kept, and how
// remote configuration is read, merged and stored. Record tests use a client that is already
// online and inspect what the fake connection was given. Identity and configuration are held in
// memory over a stored copy, so the tests tell the two apart by reading the preference keys
// directly, or by dropping the memory with Fresh() or Forget() and reading again.
class EventLogTest : public TelemetryTest {};

TEST_F(EventLogTest, LevelRecordSendsEnumerationNamesInLowerCase) {
    FakeConnection& c = Online();
    telemetry::LogManager::LogLevel(3, data::LevelDifficulty::Hard, 60, data::PassLevelStatus::FailAfterPassed,
                                    "result");
    // 9 and -2 match no enumerator. They stand for values the name lookup does not know, and still
    // have to give a record that can be sent.
    telemetry::LogManager::LogLevel(4, static_cast<data::LevelDifficulty>(9), 1, static_cast<data::PassLevelStatus>(-2),
                                    "result");
    const auto sent = c.EmittedAs("cs_level_log");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].data["level"], 3);
    EXPECT_EQ(sent[0].data["difficulty"], "hard");
    EXPECT_EQ(sent[0].data["duration"], 60);
    // Lower-casing adds no separator between words, so FailAfterPassed becomes one run of letters.
    EXPECT_EQ(sent[0].data["status"], "failafterpassed");
    EXPECT_EQ(sent[0].data["where"], "result");
    // A value without a name goes as its number.
    EXPECT_EQ(sent[1].data["difficulty"], "9");
    EXPECT_EQ(sent[1].data["status"], "-2");
}

TEST_F(EventLogTest, ResourceRecordLowerCasesItsKindsButNotTheCurrency) {
    FakeConnection& c = Online();
    // The flow, item type and item id are sent in lower case. The currency and both sides of the
    // detail map keep the case they were given.
    telemetry::LogManager::LogResource("Earn", "Gold", "Coin", "USD", 100, 2, 50, 150,
                                       std::map<std::string, std::string>{{"By", "Ad"}});
    const auto sent = c.EmittedAs("cs_resource_log");
    ASSERT_EQ(sent.size(), 1u);
    const json& d = sent[0].data;
    EXPECT_EQ(d["flowType"], "earn");
    EXPECT_EQ(d["itemType"], "gold");
    EXPECT_EQ(d["itemId"], "coin");
    EXPECT_EQ(d["currency"], "USD");
    EXPECT_EQ(d["amount"], 100);
    EXPECT_EQ(d["valueBefore"], 50);
    EXPECT_EQ(d["valueAfter"], 150);
    // The outer parentheses are needed because braces do not stop the preprocessor from splitting
    // macro arguments at a comma.
    EXPECT_EQ(d["detail"], (json{{"By", "Ad"}}));
}

TEST_F(EventLogTest, AdCloseRecordCarriesTheSessionIdOfTheLastAdShown) {
    FakeConnection& c = Online();
    // Before any ad the id is all zeros.
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Open);
    telemetry::LogManager::LogAds(telemetry::AdsType::RewardedVideo, "a1", "net", "video", "click_home", 1);
    telemetry::LogManager::LogAds(telemetry::AdsType::Interstitial, "a2", "net", "inter", "click_next_2", 2);
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Success);

    const auto shown = c.EmittedAs("cs_ad_log");
    const auto updates = c.EmittedAs("cs_update_ad_log");
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].data["sessionId"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(updates[0].data["status"], "Open");
    EXPECT_EQ(shown[0].data["type"], "RewardedVideo");
    EXPECT_EQ(shown[1].data["type"], "Interstitial");
    EXPECT_EQ(shown[1].data["adWhere"], "click_next_2");
    // Each ad shown gets a new id, and the update reuses the latest. The Success update therefore
    // has to name the second ad, not the first.
    EXPECT_NE(shown[0].data["sessionId"], shown[1].data["sessionId"]);
    EXPECT_EQ(updates[1].data["sessionId"], shown[1].data["sessionId"]);
    EXPECT_EQ(updates[1].data["status"], "Success");
    // The third group starts with 4 and the fourth with 8, 9, a or b, the marks of a random
    // (version 4) UUID. regex_match needs the whole text to fit, so extra characters fail too.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(shown[1].data["sessionId"].get<std::string>(), form));
}

TEST_F(EventLogTest, AdsSwitchedOffSendsNothingAndKeepsTheSessionId) {
    FakeConnection& c = Online();
    telemetry::LogManager::LogAds(telemetry::AdsType::RewardedVideo, "a1", "net", "video", "click_home", 1);
    // Remembered before the switch goes off. If a refused LogAds still drew a new id, a later
    // update would name an ad the server was never told about.
    const telemetry::Guid before = telemetry::LogManager::AdsSessionId();
    c.Fire("sc_client_config", {{"logAd", false}, {"logLevel", true}});
    c.emitted.clear();
    log_.Take();

    telemetry::LogManager::LogAds(telemetry::AdsType::Interstitial, "a2", "net", "inter", "click_home", 1);
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Fail);
    EXPECT_TRUE(c.emitted.empty());
    // Both the refused ad and the refused update write this same line, hence two.
    EXPECT_EQ(log_.Count("Server Config Turn Off Log Ads"), 2u);
    EXPECT_EQ(telemetry::LogManager::AdsSessionId(), before);
}

TEST_F(EventLogTest, IdentityIsCachedAndKeptAcrossRuns) {
    telemetry::AccountManager& first = telemetry::AccountManager::Instance();
    EXPECT_EQ(first.Code(), -1);
    EXPECT_FALSE(first.DeviceId().has_value());
    // Asking for the code gives -1 without writing it, so the store can still tell a player
    // without a code from one who has been given one.
    EXPECT_FALSE(engine::PrefStore(engine::Database::Get(engine_)).HasKey("zsdk_key_code"));
    EXPECT_EQ(first.Platform(), "android");

    first.SetCode(42);
    first.SetDeviceId("dev");
    first.SetFcmToken("tok");
    first.SetCountry("VN");
    // The setters write through at once: the values are in the store before Fresh() drops the
    // memory.
    EXPECT_EQ(engine::PrefStore(engine::Database::Get(engine_)).GetInt("zsdk_key_code"), 42);
    EXPECT_EQ(engine::PrefStore(engine::Database::Get(engine_)).GetString("zsdk_key_device_id"), "dev");
    EXPECT_EQ(engine::PrefStore(engine::Database::Get(engine_)).GetString("zsdk_key_fcm_token"), "tok");
    EXPECT_EQ(engine::PrefStore(engine::Database::Get(engine_)).GetString("zsdk_key_country"), "VN");

    Fresh();
    telemetry::AccountManager& later = telemetry::AccountManager::Instance();
    EXPECT_EQ(later.Code(), 42);
    EXPECT_EQ(later.DeviceId(), "dev");
    EXPECT_EQ(later.FcmToken(), "tok");
    EXPECT_EQ(later.Country(), "VN");
    // The cache answers even when the store changes underneath.
    engine::PrefStore(engine::Database::Get(engine_)).SetString("zsdk_key_device_id", "changed");
    EXPECT_EQ(later.DeviceId(), "dev");
}

TEST_F(EventLogTest, RemoteConfigStartsAtDefaultsAndStoresThem) {
    // The first read finds nothing stored, returns the defaults and also writes them, which the
    // next check sees in the store.
    EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 0.0f);
    EXPECT_EQ(json::parse(engine::PrefStore(engine::Database::Get(engine_)).GetString("zephra_sc_remote_config")),
              (json{{"coinUpdateLevelBase", 0.0}}));
}

TEST_F(EventLogTest, RemoteConfigMessageMergesTheMapOverTheRecordAndSurvivesARestart) {
    // A message and the value it must lead to. The map wins over the record, so 2 with 3 gives 3.
    // A key the record lacks is ignored, so 2 with "other" stays 2, and a number sent as text is
    // read, so "4.5" gives 4.5.
    struct Case {
        json message;
        float expected;
    };
    const std::vector<Case> cases{
        {{{"remoteConfigData", json::object()}, {"mapKeyValue", {{"coinUpdateLevelBase", 1.5}}}}, 1.5f},
        {{{"remoteConfigData", {{"coinUpdateLevelBase", 2}}}, {"mapKeyValue", {{"coinUpdateLevelBase", 3}}}}, 3.0f},
        {{{"remoteConfigData", {{"coinUpdateLevelBase", 2}}}, {"mapKeyValue", {{"other", "x"}}}}, 2.0f},
        {{{"remoteConfigData", {{"coinUpdateLevelBase", 2}}}, {"mapKeyValue", {{"coinUpdateLevelBase", "4.5"}}}}, 4.5f},
        // Each message replaces the whole record: unnamed fields go back to their defaults.
        {{{"remoteConfigData", json::object()}}, 0.0f},
    };
    FakeConnection& c = Online();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message.dump());
        // No case expects 9, so a message that was ignored would show up as 9.
        telemetry::RemoteConfigManager::SetConfig(telemetry::RemoteConfigData{9.0f});
        c.Fire("sc_remote_config", k.message);
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, k.expected);
        // Without this the second check would only repeat the first from memory; now the value has
        // to come from the store.
        telemetry::RemoteConfigManager::Forget();
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, k.expected);
    }
}

// The client is the engine's: a new engine on the same store starts with nothing in memory and
// reads what the first one stored, and the first keeps its own values beside it.
TEST_F(EventLogTest, ANewEngineStartsAFreshClientThatReadsTheStore) {
    telemetry::RemoteConfigManager::SetConfig(telemetry::RemoteConfigData{6.0f});
    telemetry::AccountManager::Instance().SetCode(77);
    telemetry::LogConfig::Current().LogAds = false;
    {
        // While this engine exists, the static telemetry calls reach its client. When the block
        // ends they reach the first engine's again.
        engine::Engine next;
        ASSERT_TRUE(engine::Database::Get(next).Open(folder_).ok);
        // The switch was turned off in the first client only. It is not read from the store, so a
        // new client starts with it on.
        EXPECT_TRUE(telemetry::LogConfig::Current().LogAds);
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 6.0f);
        EXPECT_EQ(telemetry::AccountManager::Instance().Code(), 77);
        // Changes the shared store to 8 while the first client still holds 6 in memory.
        telemetry::RemoteConfigManager::SetConfig(telemetry::RemoteConfigData{8.0f});
        engine::Database::Get(next).Close();
    }
    EXPECT_FALSE(telemetry::LogConfig::Current().LogAds);
    // The first client still answers 6 from its own memory. Only after Forget() does it read the 8
    // left by the other engine.
    EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 6.0f);
    telemetry::RemoteConfigManager::Forget();
    EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 8.0f);
}

TEST_F(EventLogTest, RemoteConfigMessageThatCannotApplyKeepsThePreviousValues) {
    FakeConnection& c = Online();
    telemetry::RemoteConfigManager::SetConfig(telemetry::RemoteConfigData{7.0f});
    // The three messages lack the record, have null for it, and carry a map value that is not a
    // number. In the last the record itself is valid, so applying it before failing on the map
    // would give 0 instead of 7.
    for (const json& bad :
         {json{{"mapKeyValue", {{"coinUpdateLevelBase", 1}}}}, json{{"remoteConfigData", nullptr}},
          json{{"remoteConfigData", json::object()}, {"mapKeyValue", {{"coinUpdateLevelBase", "lots"}}}}}) {
        SCOPED_TRACE(bad.dump());
        c.Fire("sc_remote_config", bad);
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 7.0f);
        // Memory was checked first, and now the store: a rejected message must have changed
        // neither.
        telemetry::RemoteConfigManager::Forget();
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 7.0f);
    }
}

TEST_F(EventLogTest, UndecodableStoredConfigGivesTheDefaults) {
    // Well-formed JSON nested 100,000 levels deep. Code that made one call for each level could
    // run out of stack on it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The texts fail at different points: one does not parse, one parses but is no object, one has
    // text where a number belongs, and one is nested too deeply.
    for (const std::string& stored :
         {std::string("not json"), std::string("[1]"), std::string(R"({"coinUpdateLevelBase": "much"})"), deep}) {
        SCOPED_TRACE(stored.substr(0, 40));
        engine::PrefStore(engine::Database::Get(engine_)).SetString("zephra_sc_remote_config", stored);
        // Needed in each round, since a configuration still in memory would answer and the stored
        // text would never be read.
        telemetry::RemoteConfigManager::Forget();
        EXPECT_FLOAT_EQ(telemetry::RemoteConfigManager::Config().coinUpdateLevelBase, 0.0f);
        // The defaults also replace the unreadable text in the store, so the next run finds a
        // record it can decode.
        EXPECT_EQ(json::parse(engine::PrefStore(engine::Database::Get(engine_)).GetString("zephra_sc_remote_config")),
                  (json{{"coinUpdateLevelBase", 0.0}}));
    }
}

}  // namespace
