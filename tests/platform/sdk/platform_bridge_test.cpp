/*
 * Exercises calls made by class and method name, whose failures come back in a result instead of
 * as exceptions, and reads the mediation SDK's unit descriptions through that same route. The SDK
 * tests register its class on a bridge, fetch a description as text and pass it to ParseInfo,
 * which cuts it into units and fields and settles on an id per unit. The text is a snapshot, so a
 * test that changes the SDK's state has to call the bridge again to see the effect.
 */
#include "platform/sdk/platform_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/sdk/mediation_sdk.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

TEST(PlatformBridgeTest, MissingClassOrMethodIsAFailureNamingIt) {
    PlatformBridge bridge;
    bridge.Register("demo.Clock", "Now", [](const std::vector<std::string>&) { return std::string("12:00"); });

    PlatformBridge::Result noClass = bridge.CallStatic("demo.Missing", "Now");
    EXPECT_FALSE(noClass.Ok());
    EXPECT_THAT(noClass.error, HasSubstr("demo.Missing"));

    PlatformBridge::Result noMethod = bridge.CallStatic("demo.Clock", "Later");
    EXPECT_FALSE(noMethod.Ok());
    EXPECT_THAT(noMethod.error, HasSubstr("Later"));

    EXPECT_EQ(bridge.CallStatic("demo.Clock", "Now").value, "12:00");
    // Now is the only method registered for demo.Clock, so removing it must remove the class as
    // well.
    bridge.Unregister("demo.Clock", "Now");
    EXPECT_FALSE(bridge.HasClass("demo.Clock"));
}

TEST(PlatformBridgeTest, ArgumentsReachTheMethodAndAThrowIsAFailure) {
    PlatformBridge bridge;
    bridge.Register("demo.Text", "Join", [](const std::vector<std::string>& args) {
        // Reached by the second call below, which passes no arguments. The exception must stop
        // inside CallStatic and leave its text in the result's error.
        if (args.empty()) throw std::runtime_error("nothing to join");
        return args[0] + "+" + args[1];
    });
    EXPECT_EQ(bridge.CallStatic("demo.Text", "Join", {"a", "b"}).value, "a+b");
    PlatformBridge::Result failed = bridge.CallStatic("demo.Text", "Join");
    EXPECT_FALSE(failed.Ok());
    EXPECT_THAT(failed.error, HasSubstr("nothing to join"));
}

// A reader of the description text kept to what this test needs; the game has its own.
struct ParsedUnit {
    std::string name;
    bool available;
    std::string id;
};

// Searches for the separator from start and jumps past it, treating the end of the text as a last
// separator. "a$$$$$$b" split on "$$$" gives "a" and "b", and empty text gives no pieces. The
// separator must not be empty, since its length is what moves start forward and ends the loop.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

// Units are parted by "$$$" and their fields by "~~~": position, name, "1" when available, and a
// JSON config. The id comes from the config itself or, failing that, from the instances listed for
// the group.
std::vector<ParsedUnit> ParseInfo(const std::string& text, const char* group) {
    std::vector<ParsedUnit> units;
    size_t instancesTaken = 0;
    for (const std::string& unit : SplitDroppingEmpty(text, "$$$")) {
        std::vector<std::string> fields = SplitDroppingEmpty(unit, "~~~");
        EXPECT_EQ(fields.size(), 4u) << unit;
        // EXPECT_EQ only records the failure, so this guard is what keeps fields[3] in range.
        if (fields.size() < 4) continue;
        EXPECT_EQ(std::to_string(units.size()), fields[0]);
        nlohmann::json config = nlohmann::json::parse(fields[3]);
        std::string id;
        // The order is a priority: the first key present wins, even if a later one is there too.
        for (const char* key : {"placementId", "PlacementId", "adUnitId", "zoneId", "unitId"}) {
            if (config.contains(key)) {
                id = config[key];
                break;
            }
        }
        if (id.empty()) {
            const auto& instances = config.at("controllerConfig").at("instancesMap").at(group).at(0).at("instances");
            // The counter moves only for units without an id of their own. If units 0 and 2 lack
            // one, they take instances 0 and 1. Once the list is used up, the id becomes
            // "default".
            if (instancesTaken < instances.size()) id = instances[instancesTaken++];
        }
        units.push_back({fields[1], fields[2] == "1", id.empty() ? "default" : id});
    }
    return units;
}

TEST(MediationInfoClassTest, DescriptionTextRoundTripsThroughTheBridge) {
    PlatformBridge bridge;
    MediationSdk sdk;
    sdk.RegisterPlatformClass(bridge);
    sdk.Init("key");

    PlatformBridge::Result rewarded = bridge.CallStatic(MediationSdk::kInfoClass, "GetAdsInformation");
    // Must stop the test on failure, because the value is dereferenced next.
    ASSERT_TRUE(rewarded.Ok()) << rewarded.error;
    std::vector<ParsedUnit> units = ParseInfo(*rewarded.value, "rewardedVideo");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].name, "Brightcast");
    EXPECT_TRUE(units[0].available);
    EXPECT_EQ(units[0].id, "bc-rv-4410");
    EXPECT_EQ(units[1].id, "tm/rv/20931");
    EXPECT_EQ(units[2].id, "qb-rv-01");
    EXPECT_FALSE(units[2].available);

    // The interstitial units are available only while one is loaded.
    PlatformBridge::Result interstitial = bridge.CallStatic(MediationSdk::kInfoClass, "GetInterstitialInformation");
    ASSERT_TRUE(interstitial.Ok());
    units = ParseInfo(*interstitial.value, "interstitial");
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].id, "qb-is-01");
    EXPECT_FALSE(units[0].available);
    // Availability is checked after both the load request and a tick of the SDK, on newly fetched
    // text.
    sdk.LoadInterstitial();
    sdk.Tick(1.0f);
    units = ParseInfo(*bridge.CallStatic(MediationSdk::kInfoClass, "GetInterstitialInformation").value, "interstitial");
    EXPECT_TRUE(units[0].available);
}

TEST(MediationInfoClassTest, NoRewardedStockMeansNoAvailableUnit) {
    PlatformBridge bridge;
    MediationSdk sdk({.rewarded = false});
    sdk.RegisterPlatformClass(bridge);
    sdk.Init("key");
    for (const ParsedUnit& unit :
         ParseInfo(*bridge.CallStatic(MediationSdk::kInfoClass, "GetAdsInformation").value, "rewardedVideo")) {
        EXPECT_FALSE(unit.available) << unit.name;
    }
}

TEST(MediationInfoClassTest, ClassIsGoneWithItsSdk) {
    // Declared outside the inner block so that the bridge outlives the SDK and can still be asked
    // about the class afterwards.
    PlatformBridge bridge;
    {
        MediationSdk sdk;
        sdk.RegisterPlatformClass(bridge);
        EXPECT_TRUE(bridge.HasClass(MediationSdk::kInfoClass));
    }
    EXPECT_FALSE(bridge.CallStatic(MediationSdk::kInfoClass, "GetAdsInformation").Ok());
}

}  // namespace
}  // namespace engine
