/*
 * Drives the ad manager against simulated mediation and attribution SDKs and checks what the
 * caller, the telemetry server and the attribution service each get, and in what order. A fake
 * connection, a log sink and the actions handed to the manager all write into one list of strings,
 * which makes order across the three comparable. Show results go to a list of their own, since
 * they answer the request and not the ad. Configuration made before Start shapes start-up; later
 * changes reach a running manager. The SDK is stepped by hand, because loads, openings and
 * closings happen as it ticks.
 */
#include "ads/iron_source_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "support/temp_folder.h"
#include "telemetry/account_manager.h"
#include "telemetry/connection_manager.h"
#include "telemetry/log_config.h"
#include "telemetry/log_manager.h"
#include "telemetry/net_manager.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An open telemetry connection that writes what it is sent into the shared trace.
class TraceConnection : public telemetry::ConnectionManager {
public:
    // Keeps references to the fixture's lists, so the connection must be destroyed before they
    // are.
    TraceConnection(std::vector<std::string>& trace, std::vector<nlohmann::json>& sent) : trace_(trace), sent_(sent) {}
    void Open() override {}
    void Close() override {}
    void On(const std::string&, Handler) override {}
    // The trace takes just the two ad log events, but sent_ takes the payload of every event. A
    // size check on sent_ therefore also rules out unrelated traffic, and its indexes follow the
    // order of sending.
    void Emit(const std::string& event, const nlohmann::json& data) override {
        if (event == "cs_ad_log") trace_.push_back("log " + data.value("type", std::string("?")));
        if (event == "cs_update_ad_log") trace_.push_back("update " + data.value("status", std::string("?")));
        sent_.push_back(data);
    }
    bool SocketOpen() const override { return true; }
    std::string SocketId() const override { return "test"; }
    void SetQueryParam(const std::string&, std::string) override {}
    engine::QueryParams Query() const override { return {}; }

private:
    std::vector<std::string>& trace_;
    std::vector<nlohmann::json>& sent_;
};

// One trace of what the game sees, in order: "log <type>" and "update <status>" records sent
// to the server, "af <event>" attribution events, and "action" for the caller's close action.
class IronSourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempFolder("roadhold-ads");
        // The identity reads the program's store.
        ASSERT_TRUE(engine::Database::Get(engine_).Open(folder_).ok);
        // These hold state for the whole process, so whatever an earlier test left, such as a
        // player code, has to go before the manager reads it.
        telemetry::AccountManager::Forget();
        telemetry::LogConfig::Reset();
        telemetry::LogManager::Reset();
        telemetry::NetManager& net = telemetry::NetManager::Instance();
        net.manager = std::make_unique<TraceConnection>(trace_, sent_);
        // The same flag SCInitSession::OnData sets when the server accepts a session; no server
        // answers here, so it is set directly.
        net._isSessionStarted = true;
        engine::Settings::Get(engine_).Set("IronSourceManager.gameId", "game-7");
        engine::Settings::Get(engine_).Set("IronSourceManager.ironSourceKeyAndroid", "0a1b2c3d");
        sdk_.RegisterPlatformClass(bridge_);
        attribution_.InitSdk("dev", "app", nullptr);
        attribution_.StartSdk();
        // In debug mode the attribution SDK logs each event as it is sent: "event <name> <values>".
        attribution_.SetIsDebug(true);
        // Turns a log line such as: AttributionSdk: event af_ad_opened_video {"af_type":"VIDEO"}
        // into the trace entry: af af_ad_opened_video VIDEO. Lines with another prefix are passed
        // over.
        sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            constexpr std::string_view kEvent = "AttributionSdk: event ";
            if (line.substr(0, kEvent.size()) != kEvent) return;
            std::string_view rest = line.substr(kEvent.size());
            // The event name holds no space, so the first one marks where the JSON values begin,
            // even if the values contain spaces themselves.
            size_t space = rest.find(' ');
            auto values = nlohmann::json::parse(rest.substr(space + 1));
            trace_.push_back("af " + std::string(rest.substr(0, space)) + " " + values.value("af_type", "?"));
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is; a later log
        // line would otherwise write into a dead trace.
        engine::Log::RemoveSink(sink_);
        // Destroys the TraceConnection too, while the lists it refers to still exist.
        telemetry::NetManager::Destroy();
        telemetry::AccountManager::Forget();
        // Closed before its folder is deleted, so that no open store is left on removed files.
        engine::Database::Get(engine_).Close();
        std::filesystem::remove_all(folder_);
    }

    // One engine tick lets the component start, then two SDK ticks let its first loads finish.
    // Anything start-up should see, such as a stored preference or a network without
    // interstitials, has to be set before this call.
    ads::IronSourceManager& Start() {
        engine::SceneObject& object = engine_.CreateObject("IronSourceManager");
        manager_ =
            &object.AddComponent<ads::IronSourceManager>(sdk_, attribution_, bridge_, engine::Database::Get(engine_));
        engine_.Tick(1.0f / 60.0f);
        Frames(2);
        return *manager_;
    }
    // Frames of the SDK: loads finish, an ad shown opens in the first and ends a second later.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) sdk_.Tick(0.25f);
    }
    // Eight steps of 0.25 make two seconds, enough for an ad that opens in the first step and
    // lasts one second, with time left for the load its closing asks for.
    void WatchToTheEnd() { Frames(8); }
    ads::IronSourceManager::Action TraceAction(const std::string& name = "action") {
        return [this, name] { trace_.push_back(name); };
    }
    // Appends each result, so a request that reports nothing shows up as an unchanged list.
    ads::IronSourceManager::ResultCallback Capture() {
        return [this](ads::ShowAdsResult r) { results_.push_back(r); };
    }
    // The SDK also records the requests it refused; those are left out here.
    std::vector<engine::AdKind> Shown() const {
        std::vector<engine::AdKind> kinds;
        for (const engine::ShowRecord& r : sdk_.ShowRequests()) {
            if (r.accepted) kinds.push_back(r.kind);
        }
        return kinds;
    }

    std::filesystem::path folder_;
    engine::PlatformBridge bridge_;
    // With a load time of zero an interstitial still needs one SDK tick to become ready, so a
    // request made in the same frame as its load finds nothing.
    engine::MediationSdk sdk_{engine::MediationConfig{.seconds = 1.0f, .interstitialLoadSeconds = 0.0f}};
    engine::AttributionSdk attribution_;
    // After the SDKs, so that the manager goes first and leaves them.
    engine::Engine engine_;
    engine::LogCapture log_;
    ads::IronSourceManager* manager_ = nullptr;
    std::vector<std::string> trace_;
    std::vector<nlohmann::json> sent_;
    std::vector<ads::ShowAdsResult> results_;
    int sink_ = 0;
};

TEST_F(IronSourceManagerTest, StartUpStartsTheSdkLoadsAnInterstitialAndShowsTheBannerOnTop) {
    // Set before Start so that the manager finds it. The number 4711 comes back as the text "4711"
    // beside the gameId from SetUp.
    telemetry::AccountManager::Instance().SetCode(4711);
    ads::IronSourceManager& manager = Start();
    EXPECT_TRUE(sdk_.IsInitialized());
    EXPECT_FALSE(sdk_.ClientSideCallbacks());
    // No test code asked for this ad: the manager loads one by itself at start-up.
    EXPECT_TRUE(manager.IsInterstitialAdsAvailable());
    EXPECT_TRUE(sdk_.IsBannerVisible());
    EXPECT_EQ(sdk_.GetBannerPosition(), engine::BannerPosition::Top);
    EXPECT_EQ(sdk_.GetBannerSize(), engine::BannerSize::Smart);
    EXPECT_EQ(sdk_.OfferwallCustomParams(),
              (std::map<std::string, std::string>{{"code", "4711"}, {"gameId", "game-7"}}));
    manager.HideBanner();
    EXPECT_FALSE(sdk_.IsBannerVisible());
}

TEST_F(IronSourceManagerTest, RewardedVideoWatchedToTheEndRunsTheActionThenCompletesTheRecords) {
    ads::IronSourceManager& manager = Start();
    manager.ShowRewardedAds(TraceAction(), Capture(), "click_button_canon", 12, true);
    // Success means "asked to show": it comes before the video has opened.
    EXPECT_THAT(results_, ElementsAre(ads::ShowAdsResult::Success));
    EXPECT_THAT(Shown(), ElementsAre(engine::AdKind::RewardedVideo));
    ASSERT_EQ(sent_.size(), 1u);
    // The simulated network's first available rewarded unit.
    EXPECT_EQ(sent_[0]["adId"], "bc-rv-4410");
    // The value is a string that contains JSON, not a nested object, so key order and spacing must
    // match exactly.
    EXPECT_EQ(sent_[0]["adSource"], R"({"placementId":"bc-rv-4410","appId":"bc-7731"})");
    EXPECT_EQ(sent_[0]["adName"], "Brightcast");
    EXPECT_EQ(sent_[0]["adWhere"], "click_button_canon");
    EXPECT_EQ(sent_[0]["level"], 12);

    // A single SDK tick opens the video. The opening record was already sent with the request,
    // before this.
    Frames(1);
    EXPECT_TRUE(manager.IsShowingAds());
    WatchToTheEnd();
    EXPECT_FALSE(manager.IsShowingAds());
    // The reward action runs before the completion event and the closing record, so the caller has
    // been paid by the time the server hears of success.
    EXPECT_THAT(trace_, ElementsAre("log RewardedVideo", "af af_ad_opened_video VIDEO", "action",
                                    "af af_ad_complete_video VIDEO", "update Success"));
    // The closing record names the session its opening record drew.
    EXPECT_EQ(sent_[1]["sessionId"], sent_[0]["sessionId"]);
}

TEST_F(IronSourceManagerTest, RewardedVideoClosedBeforeItsRewardRunsNothingAndFails) {
    ads::IronSourceManager& manager = Start();
    sdk_.Configure({.watch = engine::WatchMode::CloseEarly});
    // Passes no result callback, which the manager accepts. The opening is still reported, and the
    // early close still sends its closing record, with Fail in place of Success.
    manager.ShowRewardedAds(TraceAction(), nullptr, "click_button_video_in_home", 3, true);
    WatchToTheEnd();
    EXPECT_THAT(trace_, ElementsAre("log RewardedVideo", "af af_ad_opened_video VIDEO", "update Fail"));
}

// One row of the fallback table: the two switches that matter when no rewarded video is available,
// and the result and ads they must lead to.
struct FallbackCase {
    // Also becomes part of the generated test name, so it must be unique and use only characters
    // valid in an identifier.
    const char* name;
    bool showRewardInstead;
    bool removed;
    ads::ShowAdsResult result;
    std::vector<engine::AdKind> shown;
};

// GoogleTest finds this through the argument's namespace and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedFallbackTest : public IronSourceManagerTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(RewardedFallbackTest, WithoutRewardedVideoTheSwitchesDecideWhatIsShown) {
    const FallbackCase& c = GetParam();
    ads::IronSourceManager& manager = Start();
    sdk_.Configure({.rewarded = false});
    // The manager learns that rewarded video is gone through an SDK tick; the interstitial loaded
    // at start-up stays ready.
    Frames(1);
    // Switched after Start on purpose: with the key already set at start-up, interstitials go
    // unhandled for the whole run, which a later test covers.
    manager.SetRemoveInterstitialAds(c.removed ? 1 : 0);
    manager.ShowRewardedAds(TraceAction(), Capture(), "click_button_x2_bonus", 5, c.showRewardInstead);
    EXPECT_THAT(results_, ElementsAre(c.result));
    EXPECT_EQ(Shown(), c.shown);
    WatchToTheEnd();
    if (c.result == ads::ShowAdsResult::Success) {
        // The reward action became the close action; no rewarded unit serves, so "unknown".
        EXPECT_THAT(trace_, ElementsAre("log Interstitial", "af af_ad_opened_fullscreen FULLSCREEN",
                                        "af af_ad_complete_fullscreen FULLSCREEN", "action", "update Success"));
        EXPECT_EQ(sent_[0]["adId"], "unknown");
        EXPECT_EQ(sent_[0]["adSource"], "unknown");
        EXPECT_EQ(sent_[0]["adName"], "unknown");
        EXPECT_TRUE(log_.Contains("[IRON_SOURCE] Reward not available, show Interstitial instead"));
    } else {
        // A refused request leaves nothing behind: no opening record, no attribution event, and
        // the reward action does not run.
        EXPECT_THAT(trace_, IsEmpty());
    }
}

// An interstitial is ready in all three cases, so the switches alone decide. Asked for and not
// removed, it is shown; removed, the result says so; not asked for, the request ends as
// AdsNotAvailable although an ad could have been shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedFallbackTest,
    ::testing::Values(
        FallbackCase{"InterstitialInstead", true, false, ads::ShowAdsResult::Success, {engine::AdKind::Interstitial}},
        FallbackCase{"InterstitialsRemoved", true, true, ads::ShowAdsResult::RemovedInterstitial, {}},
        FallbackCase{"NoFallbackAsked", false, false, ads::ShowAdsResult::AdsNotAvailable, {}}),
    [](const ::testing::TestParamInfo<FallbackCase>& param) { return std::string(param.param.name); });

TEST_F(IronSourceManagerTest, InterstitialNotReadyAsksForOneAndTheNextRequestShowsIt) {
    // Configured before Start, so that the load made at start-up finds nothing either.
    sdk_.Configure({.interstitial = false});
    ads::IronSourceManager& manager = Start();
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_pause", 2);
    EXPECT_THAT(results_, ElementsAre(ads::ShowAdsResult::AdsNotAvailable));
    EXPECT_THAT(Shown(), IsEmpty());

    sdk_.Configure({.interstitial = true});
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_pause", 2);
    EXPECT_EQ(results_.back(), ads::ShowAdsResult::AdsNotAvailable);  // the load is still on its way
    Frames(1);
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_home", 2);
    EXPECT_EQ(results_.back(), ads::ShowAdsResult::Success);
    // The description comes from the rewarded reader, and an interstitial's source is its name.
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0]["type"], "Interstitial");
    EXPECT_EQ(sent_[0]["adId"], "bc-rv-4410");
    EXPECT_EQ(sent_[0]["adSource"], "Brightcast");
    EXPECT_EQ(sent_[0]["adName"], "Brightcast");
    // The single record belongs to the third request: it names click_home, while the two refused
    // requests from click_pause sent none.
    EXPECT_EQ(sent_[0]["adWhere"], "click_home");

    WatchToTheEnd();
    EXPECT_THAT(trace_, ElementsAre("log Interstitial", "af af_ad_opened_fullscreen FULLSCREEN",
                                    "af af_ad_complete_fullscreen FULLSCREEN", "action", "update Success"));
    // Closing asked for the next one.
    EXPECT_TRUE(manager.IsInterstitialAdsAvailable());
}

// Requests made during an open ad are dropped without a result, yet their action is still stored.
// The video pays out "second", the action of the later rewarded request. The interstitial's
// "third" neither displaces it nor runs when this video ends.
TEST_F(IronSourceManagerTest, RequestWhileAnAdIsOpenReportsAndLogsNothingButReplacesTheAction) {
    ads::IronSourceManager& manager = Start();
    manager.ShowRewardedAds(TraceAction("first"), Capture(), "click_button_canon", 1, true);
    Frames(1);
    ASSERT_TRUE(manager.IsShowingAds());
    manager.ShowRewardedAds(TraceAction("second"), Capture(), "click_button_aircraft", 1, true);
    manager.ShowInterstitialAd(TraceAction("third"), Capture(), "click_pause", 1);
    EXPECT_THAT(results_, ElementsAre(ads::ShowAdsResult::Success));
    EXPECT_EQ(sent_.size(), 1u);
    WatchToTheEnd();
    EXPECT_THAT(trace_, ElementsAre("log RewardedVideo", "af af_ad_opened_video VIDEO", "second",
                                    "af af_ad_complete_video VIDEO", "update Success"));
    // The manager's own request list keeps all three, including the two that reported nothing.
    EXPECT_EQ(manager.ToJson()["requests"].size(), 3u);
}

TEST_F(IronSourceManagerTest, InterstitialsRemovedAtStartUpStayUnhandledForTheRunEvenOnceCleared) {
    // Written through a separate PrefStore on the same database, before Start, because the manager
    // decides at start-up whether it handles interstitials in this run.
    engine::PrefStore(engine::Database::Get(engine_)).SetInt(ads::IronSourceManager::KeyRemovedInterstitialAds, 1);
    ads::IronSourceManager& manager = Start();
    EXPECT_TRUE(manager.IsRemovedInterstitialAds());
    EXPECT_FALSE(manager.IsInterstitialAdsAvailable());  // nothing was loaded
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_next", 4);
    EXPECT_THAT(results_, ElementsAre(ads::ShowAdsResult::RemovedInterstitial));

    // Clearing the key lifts the refusal at once, but does not bring back the handling that was
    // skipped at start-up.
    manager.SetRemoveInterstitialAds(0);
    EXPECT_FALSE(manager.IsRemovedInterstitialAds());
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_next", 4);  // asks for one
    Frames(1);
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_next", 4);
    EXPECT_EQ(results_.back(), ads::ShowAdsResult::Success);
    WatchToTheEnd();
    // Shown and recorded, but its opening and closing reach nobody: no attribution events, no
    // close action, no closing record, and the manager never thought an ad was open.
    EXPECT_THAT(trace_, ElementsAre("log Interstitial"));
    EXPECT_FALSE(manager.IsShowingAds());

    // A video's reward could never be paid by an interstitial whose close goes unheard, so none
    // stands in for a missing video in this run.
    sdk_.Configure({.rewarded = false});
    Frames(1);
    // The interstitial shown above is already in the list, which grows over the whole run, so only
    // the difference tells whether another ad was shown.
    const size_t shownBefore = Shown().size();
    // The fallback is asked for and interstitials are no longer marked removed, which would
    // normally show one; here it must end as AdsNotAvailable.
    manager.ShowRewardedAds(TraceAction("reward"), Capture(), "click_button_x2_bonus", 4, true);
    EXPECT_EQ(results_.back(), ads::ShowAdsResult::AdsNotAvailable);
    EXPECT_EQ(Shown().size(), shownBefore);

    // The key is read again on each request, so setting it back to 1 refuses the very next one.
    manager.SetRemoveInterstitialAds(1);
    manager.ShowInterstitialAd(TraceAction(), Capture(), "click_next", 4);
    EXPECT_EQ(results_.back(), ads::ShowAdsResult::RemovedInterstitial);
}

TEST_F(IronSourceManagerTest, RemovedSwitchOnlyHoldsForTheValueOne) {
    ads::IronSourceManager& manager = Start();
    engine::PrefStore prefs(engine::Database::Get(engine_));
    EXPECT_FALSE(manager.IsRemovedInterstitialAds());  // no key
    for (int value : {0, 2, -1}) {
        manager.SetRemoveInterstitialAds(value);
        EXPECT_FALSE(manager.IsRemovedInterstitialAds()) << value;
    }
    // The text "1" is not the integer 1: the stored type counts as well as the value, so the
    // switch stays off.
    prefs.SetString(ads::IronSourceManager::KeyRemovedInterstitialAds, "1");
    EXPECT_FALSE(manager.IsRemovedInterstitialAds());
    // Storing the integer replaces the text written just before, under the same key.
    manager.SetRemoveInterstitialAds(1);
    EXPECT_EQ(prefs.GetInt(ads::IronSourceManager::KeyRemovedInterstitialAds), 1);
    EXPECT_TRUE(manager.IsRemovedInterstitialAds());
}

TEST_F(IronSourceManagerTest, OfferWallFollowsTheAvailabilityTheSdkReported) {
    ads::IronSourceManager& manager = Start();
    manager.ShowOfferWall(Capture());
    EXPECT_THAT(results_, ElementsAre(ads::ShowAdsResult::OfferWallNotAvailable));
    EXPECT_TRUE(log_.Contains("[IRON_SOURCE] Offerwall not available"));

    sdk_.Configure({.offerwall = true});
    // The manager goes by the availability it was last told, so the change needs a tick before a
    // request can succeed.
    Frames(1);
    manager.ShowOfferWall(Capture());
    // Still one result, from the refused request: an offerwall that is shown does not call the
    // result callback.
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_EQ(sdk_.ShowRequests().back().kind, engine::AdKind::Offerwall);
    EXPECT_TRUE(sdk_.ShowRequests().back().accepted);
    WatchToTheEnd();

    // Withdrawn before the manager heard of it: the SDK refuses and its reason is logged.
    sdk_.Configure({.offerwall = false});
    manager.ShowOfferWall(Capture());
    Frames(1);
    // This wording has an "is" that the manager's own refusal above lacks, so the earlier log line
    // cannot satisfy the check.
    EXPECT_TRUE(log_.Contains("[IRON_SOURCE] Offerwall is not available"));
}

}  // namespace
