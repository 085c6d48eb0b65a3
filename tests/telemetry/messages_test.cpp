// The wire vocabulary: event names and members of every message, the client stamp, and the field
// mapper that decodes server values into records.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "telemetry/client_messages.h"
#include "telemetry/dictionary_utils.h"
#include "telemetry/ext_records.h"
#include "telemetry/extension.h"
#include "telemetry/server_messages.h"
#include "telemetry_fixture.h"

namespace {

using nlohmann::json;

// A set ignores member order, so only the presence of names is compared.
std::set<std::string> Keys(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

class MessagesTest : public TelemetryTest {};

// Default-constructed messages still have to write every member, so an unset field appears in the
// JSON instead of being left out. The sets are compared for equality, which catches an extra
// member as well as a missing one. A new message class needs its own row here.
TEST_F(MessagesTest, EveryClientMessageWritesItsFieldsUnderItsEvent) {
    // The message is held by shared_ptr because a vector built from a braced list copies its
    // elements, which unique_ptr would not allow.
    struct Case {
        std::shared_ptr<telemetry::CSMessage> message;
        const char* event;
        std::set<std::string> members;  // besides clientTime
    };
    const std::vector<Case> cases{
        {std::make_shared<telemetry::CSInitSession>(),
         "cs_init_session",
         {"code", "gameId", "deviceId", "platform", "appVersion", "deviceName", "deviceOS", "fcmToken", "deviceModel",
          "screenWidth", "screenHeight", "systemMemorySize"}},
        {std::make_shared<telemetry::CSLevelLog>(),
         "cs_level_log",
         {"level", "difficulty", "duration", "status", "where"}},
        {std::make_shared<telemetry::CSInAppLog>(),
         "cs_inapp_log",
         {"productId", "transactionId", "purchaseToken", "currencyCode", "price", "where", "level"}},
        {std::make_shared<telemetry::CSResourceLog>(),
         "cs_resource_log",
         {"flowType", "itemType", "itemId", "currency", "amount", "level", "valueBefore", "valueAfter", "detail"}},
        {std::make_shared<telemetry::CSAdLog>(),
         "cs_ad_log",
         {"sessionId", "type", "adId", "adSource", "adName", "adWhere", "level"}},
        {std::make_shared<telemetry::CSUpdateAdLog>(), "cs_update_ad_log", {"sessionId", "status"}},
        {std::make_shared<telemetry::CSLoadGameLog>(), "cs_load_game_log", {"timeLoadGame", "level"}},
        {std::make_shared<telemetry::CSSessionModeLog>(),
         "cs_session_mode_log",
         {"mode", "startTime", "endTime", "duration", "maxPassedLevel"}},
        {std::make_shared<telemetry::CSFCMReceivedLog>(),
         "cs_fcm_received_log",
         {"messageId", "buttonClicked", "gameRunning"}},
        {std::make_shared<telemetry::CSSubscribeTopicRsp>(),
         "cs_subscribe_topic_rsp",
         {"topicName", "subscribe", "success"}},
        {std::make_shared<telemetry::CSForceUpdateVersion>(), "cs_force_update_version", {}},
        {std::make_shared<telemetry::CSForceClose>(), "cs_force_close", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(c.message->GetEvent(), c.event);
        // Copied because the case is const. The last two rows list no members, so for them
        // clientTime is the only key expected.
        std::set<std::string> expected = c.members;
        expected.insert("clientTime");
        EXPECT_EQ(Keys(c.message->ToJson()), expected);
    }
}

TEST_F(MessagesTest, LevelLogCarriesItsValuesAndTheLocalStamp) {
    // A constant source makes the stamp predictable, so the whole object can be compared at once.
    telemetry::SetClientTimeSource([] { return 1234; });
    const json wire = telemetry::CSLevelLog(3, "hard", 60, "failafterpassed", "home").ToJson();
    EXPECT_EQ(wire, (json{{"clientTime", 1234},
                          {"level", 3},
                          {"difficulty", "hard"},
                          {"duration", 60},
                          {"status", "failafterpassed"},
                          {"where", "home"}}));
}

TEST_F(MessagesTest, ClientTimeCountsLocalWallClockMilliseconds) {
    // One second past the epoch is 1000 ms, plus 500 gives 1500. The calendar fields are counted
    // as they stand, with no time zone offset: 2024-03-09 is day 19791, and 19791 * 86400 + 15 *
    // 3600 + 42 * 60 + 7 = 1709998927 seconds.
    EXPECT_EQ(telemetry::LocalMillis({1970, 1, 1, 0, 0, 1}, 500), 1500);
    EXPECT_EQ(telemetry::LocalMillis({2024, 3, 9, 15, 42, 7}, 0), 1709998927000);
    // The pinned local clock, not the system's UTC time, gives the whole seconds.
    const std::int64_t stamp = telemetry::CSLevelLog().clientTime;
    // The millisecond part is not pinned, so the stamp may fall anywhere within that one second.
    EXPECT_GE(stamp, 1709998927000);
    EXPECT_LT(stamp, 1709998928000);
}

// The detail argument is optional, and an empty map is not the same as none: the first becomes {}
// on the wire, the second null. The key is present either way.
TEST_F(MessagesTest, ResourceDetailIsAnObjectWhenGivenAndNullWhenNot) {
    telemetry::CSResourceLog withEmpty("earn", "gold", "coin", "USD", 1, 2, 3, 4, std::map<std::string, std::string>{});
    telemetry::CSResourceLog withNone("earn", "gold", "coin", "USD", 1, 2, 3, 4, std::nullopt);
    telemetry::CSResourceLog withEntry("earn", "gold", "coin", "USD", 1, 2, 3, 4,
                                       std::map<std::string, std::string>{{"k", "v"}});
    EXPECT_EQ(withEmpty.ToJson()["detail"], json::object());
    EXPECT_TRUE(withNone.ToJson()["detail"].is_null());
    EXPECT_EQ(withEntry.ToJson()["detail"], (json{{"k", "v"}}));
}

TEST_F(MessagesTest, InitSessionFillsItselfFromIdentityAndDevice) {
    engine::Device& device = engine::Device::Get(engine_);
    device.packageId = "com.example.roadhold";
    device.deviceName = "host";
    device.deviceModel = "model";
    device.operatingSystem = "Linux 6";
    device.systemMemoryMB = 2048;
    engine_.SetScreen({540, 960});

    // Built before any identity is set. The code is then -1, which differs from the 0 that
    // SCInitSession starts with, and the unknown ids are written as null, not as empty strings.
    const json fresh = telemetry::CSInitSession().ToJson();
    EXPECT_EQ(fresh["code"], -1);
    EXPECT_TRUE(fresh["deviceId"].is_null());
    EXPECT_TRUE(fresh["fcmToken"].is_null());

    telemetry::AccountManager::Instance().SetDeviceId("ad-id");
    telemetry::AccountManager::Instance().SetCode(42);
    // A new message is built because the identity has changed since the first one; this one has to
    // pick up the id and code just set.
    const json known = telemetry::CSInitSession().ToJson();
    EXPECT_EQ(known["code"], 42);
    EXPECT_EQ(known["deviceId"], "ad-id");
    EXPECT_EQ(known["platform"], "android");
    EXPECT_EQ(known["gameId"], "com.example.roadhold");
    EXPECT_EQ(known["appVersion"], "1.2.3");
    EXPECT_EQ(known["deviceName"], "host");
    EXPECT_EQ(known["deviceOS"], "Linux 6");
    EXPECT_EQ(known["deviceModel"], "model");
    EXPECT_EQ(known["screenWidth"], 540);
    EXPECT_EQ(known["screenHeight"], 960);
    EXPECT_EQ(known["systemMemorySize"], 2048);
}

// The name belongs to the type: it is available from a default-constructed message, before any
// payload has been read.
TEST_F(MessagesTest, ServerMessagesAnswerTheirEventNames) {
    EXPECT_EQ(telemetry::SCInitSession().GetEvent(), "sc_init_session");
    EXPECT_EQ(telemetry::SCClientConfig().GetEvent(), "sc_client_config");
    EXPECT_EQ(telemetry::SCRemoteConfig().GetEvent(), "sc_remote_config");
    EXPECT_EQ(telemetry::SCAdLog().GetEvent(), "sc_ad_log");
    EXPECT_EQ(telemetry::SCUpdateAdLog().GetEvent(), "sc_update_ad_log");
    EXPECT_EQ(telemetry::SCLoadGameLog().GetEvent(), "sc_load_game_log");
    EXPECT_EQ(telemetry::SCSessionModeLog().GetEvent(), "sc_session_mode_log");
    EXPECT_EQ(telemetry::SCForceUpdateVersion().GetEvent(), "sc_force_update_version");
    EXPECT_EQ(telemetry::SCForceClose().GetEvent(), "sc_force_close");
}

TEST_F(MessagesTest, ServerMessageKeepsDefaultsForMissingMembersAndIgnoresUnknownOnes) {
    telemetry::SCInitSession init;
    // The code is absent and stays 0, status 1 maps to ERROR, and the unknown member is skipped
    // without an error. The server time is larger than 32 bits can hold, so it has to be read as a
    // 64-bit value.
    init.ReadJson({{"status", 1}, {"message", "Error"}, {"timeServer", 1700000000000}, {"surprise", 1}});
    EXPECT_EQ(init.status, telemetry::SCMessage::ERROR);
    EXPECT_EQ(init.code, 0);
    EXPECT_EQ(init.timeServer, 1700000000000);
    EXPECT_EQ(init.ToString(), "SCInitSession: Error");

    telemetry::SCRemoteConfig remote;
    // With an empty object the two members differ: remoteConfigData is optional and stays without
    // a value, while mapKeyValue stays an empty object.
    remote.ReadJson(json::object());
    EXPECT_FALSE(remote.remoteConfigData.has_value());
    EXPECT_EQ(remote.mapKeyValue, json::object());
}

TEST_F(MessagesTest, ServerValueOfTheWrongShapeIsRefused) {
    // Text is not refused as such, since the mapper accepts numeric strings such as "2" for an
    // int; "forty-two" fails because it is not a number. 1e12 exceeds 2147483647 and must throw,
    // not wrap.
    const std::vector<json> bad{
        {{"code", "forty-two"}},
        {{"code", 1e12}},  // outside an int
        {{"code", json::array()}},
    };
    for (const json& fields : bad) {
        SCOPED_TRACE(fields.dump());
        telemetry::SCInitSession init;
        EXPECT_THROW(init.ReadJson(fields), telemetry::DecodeError);
    }
    telemetry::SCRemoteConfig remote;
    // Both members need an object, so a text and a number are refused.
    EXPECT_THROW(remote.ReadJson({{"remoteConfigData", "text"}}), telemetry::DecodeError);
    EXPECT_THROW(remote.ReadJson({{"mapKeyValue", 3}}), telemetry::DecodeError);
}

// A record with every kind of field the mapper knows.
struct Inner {
    int n = 0;
    std::string s;
    // Pairs each wire key with a pointer to its member. The mapper works from this list, so a
    // member left out of it would be neither decoded nor encoded.
    static constexpr auto Fields() {
        return std::tuple{telemetry::Field{"n", &Inner::n}, telemetry::Field{"s", &Inner::s}};
    }
};

// The initial values matter: a key missing from the input leaves them as they are. The record
// mixes scalars of several widths, lists, maps, a nested record and an optional one, so each
// conversion has a field to land in.
struct Everything {
    bool b = false;
    int i = 0;
    std::int64_t l = 0;
    std::uint8_t u8 = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string s;
    std::vector<int> ints;
    std::vector<Inner> inners;
    std::map<std::string, std::string> texts;
    // Takes free-form content, but not any JSON value: a plain text is refused in the failure test
    // below.
    nlohmann::json anything = nlohmann::json::object();
    Inner inner;
    // Unlike inner, which is encoded as a map even when untouched, this is written as null while
    // it holds no record.
    std::optional<Inner> maybe;

    static constexpr auto Fields() {
        using telemetry::Field;
        using E = Everything;
        // There are 13 entries here, and the encode test checks for exactly that number, so adding
        // a field means changing both.
        return std::tuple{Field{"b", &E::b},
                          Field{"i", &E::i},
                          Field{"l", &E::l},
                          Field{"u8", &E::u8},
                          Field{"f", &E::f},
                          Field{"d", &E::d},
                          Field{"s", &E::s},
                          Field{"ints", &E::ints},
                          Field{"inners", &E::inners},
                          Field{"texts", &E::texts},
                          Field{"anything", &E::anything},
                          Field{"inner", &E::inner},
                          Field{"maybe", &E::maybe}};
    }
};

TEST(DictionaryUtilsTest, DecodeConvertsEachValueToItsFieldsType) {
    Everything e;
    // Several values arrive in another type than their field: "True" for a bool, "9000000000" for
    // a 64-bit integer, 12 for a string, 3.0 for an int. Half to even means 2.5 becomes 2, where
    // rounding half up would give 3. Unknown keys are ignored at the top level and inside inner.
    telemetry::DictionaryUtils::Decode(e, {{"b", "True"},
                                           {"i", 2.5},  // half to even
                                           {"l", "9000000000"},
                                           {"u8", 255},
                                           {"f", 3},
                                           {"d", "0.25"},
                                           {"s", 12},
                                           {"ints", {1, "2", 3.0}},
                                           {"inners", {{{"n", 1}}, {{"s", "x"}}}},
                                           {"texts", {{"a", "b"}}},
                                           {"anything", {{"k", {1, 2}}}},
                                           {"inner", {{"n", "7"}, {"unknown", true}}},
                                           {"maybe", {{"s", "here"}}},
                                           {"notAField", 1}});
    EXPECT_TRUE(e.b);
    EXPECT_EQ(e.i, 2);
    EXPECT_EQ(e.l, 9000000000);
    // 255 is the largest value the field holds; 256 is refused in the failure test.
    EXPECT_EQ(e.u8, 255);
    EXPECT_FLOAT_EQ(e.f, 3.0f);
    EXPECT_DOUBLE_EQ(e.d, 0.25);
    EXPECT_EQ(e.s, "12");
    EXPECT_EQ(e.ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e.inners.size(), 2u);
    EXPECT_EQ(e.inners[0].n, 1);
    EXPECT_EQ(e.inners[1].s, "x");
    EXPECT_EQ(e.texts.at("a"), "b");
    EXPECT_EQ(e.anything["k"], (json{1, 2}));
    EXPECT_EQ(e.inner.n, 7);
    // Stops before the dereference below if the optional was left empty.
    ASSERT_TRUE(e.maybe.has_value());
    EXPECT_EQ(e.maybe->s, "here");
}

TEST(DictionaryUtilsTest, DecodeLeavesFieldsWithoutAKeyAlone) {
    Everything e;
    // Values other than the defaults are set first, so that leaving a field alone can be told from
    // resetting it to 0. The nested record must keep its value as well.
    e.i = 5;
    e.inner.n = 9;
    telemetry::DictionaryUtils::Decode(e, {{"s", "only"}});
    EXPECT_EQ(e.i, 5);
    EXPECT_EQ(e.inner.n, 9);
    EXPECT_EQ(e.s, "only");
}

TEST(DictionaryUtilsTest, DecodeFailsOnValuesThatDoNotConvert) {
    // Each dictionary holds a single bad entry, so one failure cannot hide another. "yes" is not
    // accepted as a bool although "True" is, 256 and -1 must not wrap into a byte, and "NaN" is
    // refused although the standard string-to-float functions would parse it. A number converts to
    // a string, but an array does not.
    const std::vector<json> bad{
        {{"i", "twelve"}},      {{"b", "yes"}},         {{"u8", 256}},
        {{"u8", -1}},           {{"f", "NaN"}},         {{"ints", 1}},
        {{"inner", "text"}},    {{"inners", {1}}},      {{"texts", {{"a", json::array()}}}},
        {{"anything", "text"}}, {{"s", json::array()}},
    };
    for (const json& dictionary : bad) {
        SCOPED_TRACE(dictionary.dump());
        // A new record for each case, so nothing a failed decode wrote can reach the next.
        Everything e;
        EXPECT_THROW(telemetry::DictionaryUtils::Decode(e, dictionary), telemetry::DecodeError);
    }
}

TEST(DictionaryUtilsTest, EncodeWritesOneEntryPerFieldWithNestedRecordsAsMaps) {
    Everything e;
    e.inners = {Inner{1, "a"}};
    e.inner = Inner{2, "b"};
    const json map = telemetry::DictionaryUtils::encode(e);
    EXPECT_EQ(map.size(), 13u);
    // The extra pair of braces makes this an array holding one object; one level fewer, as for
    // inner below, gives the object itself.
    EXPECT_EQ(map["inners"], (json{{{"n", 1}, {"s", "a"}}}));
    EXPECT_EQ(map["inner"], (json{{"n", 2}, {"s", "b"}}));
    // An empty optional keeps its key, which is why the count above stays at 13.
    EXPECT_TRUE(map["maybe"].is_null());

    Everything back;
    telemetry::DictionaryUtils::Decode(back, map);
    // Everything has no equality operator, so the round trip is compared through its JSON. It also
    // shows that null decodes back to an empty optional.
    EXPECT_EQ(telemetry::DictionaryUtils::encode(back), map);

    // The braces fill the members in declaration order, so this pins that order along with the key
    // names.
    EXPECT_EQ(telemetry::DictionaryUtils::encode(telemetry::ExtServerData{true, false, true}),
              (json{{"blacklist", true}, {"whitelist", false}, {"reset", true}}));
    // Checked at compile time, so a wrong answer stops the build instead of failing a test.
    static_assert(telemetry::Extension::IsGenericList<std::vector<Inner>>());
    static_assert(!telemetry::Extension::IsGenericList<Inner>());
}

}  // namespace
