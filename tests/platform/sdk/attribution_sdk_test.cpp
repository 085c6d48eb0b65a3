/*
 * Takes the attribution SDK through its life: init with a key and an optional receiver, start,
 * then ticks. Conversion results reach the receiver from a tick, not from the start call, while
 * sent events are kept in order and can be read back as a list or as JSON.
 */
#include "platform/sdk/attribution_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns each callback into one prefixed string, so a single vector shows both which callbacks came
// and in what order.
class RecordingReceiver : public ConversionDataReceiver {
public:
    void DidReceiveConversionData(const std::string& data) override { calls.push_back("data:" + data); }
    void DidReceiveConversionDataWithError(const std::string& error) override { calls.push_back("error:" + error); }
    void OnAppOpenAttribution(const std::string& data) override { calls.push_back("open:" + data); }
    void OnAppOpenAttributionFailure(const std::string& error) override { calls.push_back("open_error:" + error); }
    std::vector<std::string> calls;
};

TEST(AttributionSdkTest, EventsAreRecordedInOrderWithTheirValues) {
    AttributionSdk sdk;
    // The receiver may be null when conversion data is of no interest.
    sdk.InitSdk("devkey", "app.id", nullptr);
    sdk.StartSdk();
    sdk.SendEvent("af_ad_opened_video", {{"af_type", "VIDEO"}});
    sdk.SendEvent("af_ad_complete_video", {{"af_type", "VIDEO"}});
    ASSERT_EQ(sdk.Events().size(), 2u);
    EXPECT_EQ(sdk.Events()[0].name, "af_ad_opened_video");
    EXPECT_EQ(sdk.Events()[1].values.at("af_type"), "VIDEO");
    EXPECT_EQ(sdk.ToJson()[1], (nlohmann::json{{"name", "af_ad_complete_video"}, {"values", {{"af_type", "VIDEO"}}}}));
}

TEST(AttributionSdkTest, ReceiverGetsConversionDataFromTheTickAfterStart) {
    AttributionSdk sdk;
    RecordingReceiver receiver;
    sdk.InitSdk("devkey", "app.id", &receiver);
    sdk.StartSdk();
    // Starting must not call back into the receiver; the answer waits for the next tick.
    EXPECT_THAT(receiver.calls, IsEmpty());
    sdk.Tick();
    ASSERT_EQ(receiver.calls.size(), 1u);
    // rfind with position 0 tests whether the string starts with "data:{", leaving the contents
    // open.
    EXPECT_EQ(receiver.calls[0].rfind("data:{", 0), 0u) << receiver.calls[0];
    sdk.StartSdk();  // a second start asks nothing new
    sdk.Tick();
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST(AttributionSdkTest, MissingDeveloperKeyGivesAConversionError) {
    AttributionSdk sdk;
    RecordingReceiver receiver;
    sdk.InitSdk("", "app.id", &receiver);
    sdk.StartSdk();
    sdk.Tick();
    // The error comes in place of the data, not next to it: one call in total.
    EXPECT_THAT(receiver.calls, ElementsAre("error:developer key is missing"));
}

TEST(AttributionSdkTest, DebugSwitchDecidesWhetherEventsAreLogged) {
    for (bool debug : {false, true}) {
        // A new capture per round keeps lines logged in one round out of the other.
        LogCapture log;
        AttributionSdk sdk;
        sdk.SetIsDebug(debug);
        sdk.InitSdk("devkey", "app.id", nullptr);
        sdk.StartSdk();
        sdk.SendEvent("af_ad_opened_fullscreen", {{"af_type", "FULLSCREEN"}});
        EXPECT_EQ(log.Contains("af_ad_opened_fullscreen"), debug);
    }
}

TEST(AttributionSdkTest, StartBeforeInitIsAnErrorAndStartsNothing) {
    LogCapture log;
    AttributionSdk sdk;
    sdk.StartSdk();
    EXPECT_FALSE(sdk.IsStarted());
    EXPECT_TRUE(log.Contains("StartSdk before InitSdk"));
}

}  // namespace
}  // namespace engine
