/*
 * Runs the mediation SDK frame by frame and compares the events it fires, in order, with what each
 * scenario should give. Show and load calls fire nothing themselves; openings, rewards, closings
 * and refusals come out of later ticks. The fixture therefore subscribes first, ticks in 1/60 s
 * frames and reads one shared list of event names. Pausing, reconfiguring and calling back into
 * the SDK from a handler are tested on top of that.
 */
#include "platform/sdk/mediation_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

// An SDK with every event written down by name, in the order it fired.
class MediationSdkTest : public ::testing::Test {
protected:
    // Must come first in a test, since sdk_ is empty until then. The handlers are attached before
    // Init so that no report is missed, and one tick then delivers the start-up reports, which are
    // dropped to give the test an empty list.
    void Start(MediationConfig config = {}) {
        sdk_ = std::make_unique<MediationSdk>(config);
        Record(sdk_->rewardedVideoOpened, "rv_opened");
        Record(sdk_->rewardedVideoClosed, "rv_closed");
        sdk_->rewardedVideoRewarded.Subscribe(
            [this](const AdPlacement& p) { events_.push_back("rv_rewarded:" + p.name); });
        sdk_->rewardedVideoAvailabilityChanged.Subscribe(
            [this](bool on) { events_.push_back(std::string("rv_available:") + (on ? "1" : "0")); });
        sdk_->rewardedVideoShowFailed.Subscribe(
            [this](const SdkError& e) { events_.push_back("rv_show_failed:" + e.description); });
        Record(sdk_->interstitialReady, "is_ready");
        sdk_->interstitialLoadFailed.Subscribe(
            [this](const SdkError& e) { events_.push_back("is_load_failed:" + e.description); });
        Record(sdk_->interstitialOpened, "is_opened");
        Record(sdk_->interstitialClosed, "is_closed");
        sdk_->interstitialShowFailed.Subscribe(
            [this](const SdkError& e) { events_.push_back("is_show_failed:" + e.description); });
        sdk_->offerwallAvailable.Subscribe(
            [this](bool on) { events_.push_back(std::string("ow_available:") + (on ? "1" : "0")); });
        sdk_->offerwallShowFailed.Subscribe(
            [this](const SdkError& e) { events_.push_back("ow_show_failed:" + e.description); });
        Record(sdk_->offerwallOpened, "ow_opened");
        Record(sdk_->offerwallClosed, "ow_closed");
        Record(sdk_->bannerLoaded, "banner_loaded");
        sdk_->Init("a1b2c3d4");
        sdk_->Tick(kFrame);
        events_.clear();  // the start-up availability reports
    }

    // For events without an argument; the others need handlers of their own to add what they
    // carry. The name is copied into the handler, which outlives this call.
    void Record(SdkEvent<>& event, std::string name) {
        event.Subscribe([this, name] { events_.push_back(name); });
    }

    // Whole frames only, so the time run can exceed the request by about a frame. Tests leave a
    // margin around the moments they check.
    void RunFor(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) sdk_->Tick(kFrame);
    }

    std::unique_ptr<MediationSdk> sdk_;
    std::vector<std::string> events_;
};

// RunFor(0.45f) makes 27 or 28 ticks, at most 0.467 s and short of the 0.5 s delay. The further
// 0.1 s brings at least 33 ticks, 0.55 s, and so passes it.
TEST_F(MediationSdkTest, InterstitialIsReadyOnlyAfterTheLoadDelay) {
    Start({.interstitialLoadSeconds = 0.5f});
    sdk_->LoadInterstitial();
    RunFor(0.45f);
    EXPECT_FALSE(sdk_->IsInterstitialReady());
    EXPECT_THAT(events_, IsEmpty());
    RunFor(0.1f);
    EXPECT_TRUE(sdk_->IsInterstitialReady());
    sdk_->LoadInterstitial();  // already loaded: no second report
    RunFor(1.0f);
    EXPECT_THAT(events_, ElementsAre("is_ready"));
}

TEST_F(MediationSdkTest, LoadWithoutFillReportsLoadFailed) {
    Start({.interstitial = false});
    sdk_->LoadInterstitial();
    RunFor(1.0f);
    EXPECT_FALSE(sdk_->IsInterstitialReady());
    EXPECT_THAT(events_, ElementsAre("is_load_failed:No fill"));
}

// One kind of ad in one watch mode, with the complete list of events expected from showing it.
struct WatchCase {
    const char* name;
    AdKind kind;
    WatchMode watch;
    std::vector<std::string> events;
};

class MediationWatchTest : public MediationSdkTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(MediationWatchTest, ShownAdOpensRunsAndClosesFromTick) {
    const WatchCase& c = GetParam();
    Start({.offerwall = true, .watch = c.watch, .seconds = 2.0f});
    sdk_->LoadInterstitial();
    // Long enough for the default load delay, so the interstitial case has an ad in stock. The
    // clear that follows drops its ready report.
    RunFor(1.0f);
    events_.clear();

    if (c.kind == AdKind::RewardedVideo) sdk_->ShowRewardedVideo("click_button_canon");
    if (c.kind == AdKind::Interstitial) sdk_->ShowInterstitial("click_pause");
    if (c.kind == AdKind::Offerwall) sdk_->ShowOfferwall();
    EXPECT_THAT(events_, IsEmpty()) << "nothing may fire inside the show call";
    ASSERT_TRUE(sdk_->IsShowing());

    RunFor(0.5f);
    ASSERT_TRUE(sdk_->CurrentAd().has_value());
    EXPECT_EQ(sdk_->CurrentAd()->kind, c.kind);
    EXPECT_FLOAT_EQ(sdk_->CurrentAd()->total, 2.0f);
    // Half a second has run; the looser limit leaves room for frames spent on opening.
    EXPECT_GT(sdk_->CurrentAd()->elapsed, 0.4f);

    // Now 2.5 s in total, past the end of the 2 s ad.
    RunFor(2.0f);
    EXPECT_FALSE(sdk_->IsShowing());
    EXPECT_EQ(events_, c.events);
}

// The watch mode changes the events of a rewarded ad only: closing early loses the reward, which
// otherwise comes before the close. An interstitial reports the same either way. The last argument
// turns the case name into the test's suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MediationWatchTest,
    ::testing::Values(
        WatchCase{"RewardedComplete",
                  AdKind::RewardedVideo,
                  WatchMode::Complete,
                  {"rv_opened", "rv_rewarded:click_button_canon", "rv_closed"}},
        WatchCase{"RewardedCloseEarly", AdKind::RewardedVideo, WatchMode::CloseEarly, {"rv_opened", "rv_closed"}},
        WatchCase{"InterstitialComplete", AdKind::Interstitial, WatchMode::Complete, {"is_opened", "is_closed"}},
        WatchCase{"InterstitialCloseEarly", AdKind::Interstitial, WatchMode::CloseEarly, {"is_opened", "is_closed"}},
        WatchCase{"Offerwall", AdKind::Offerwall, WatchMode::Complete, {"ow_opened", "ow_closed"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MediationSdkTest, EarlyCloseEndsTheAdWithoutReward) {
    Start({.seconds = 3.0f});
    sdk_->ShowRewardedVideo();
    RunFor(1.0f);
    sdk_->CloseCurrentAd();
    EXPECT_TRUE(sdk_->IsShowing()) << "the close takes effect at the next Tick";
    // The close must be handled before the frame's time is added: 1 s watched plus 5 s would
    // exceed the 3 s length and pay the reward.
    sdk_->Tick(5.0f);  // a long frame after the close must not count as watched
    EXPECT_THAT(events_, ElementsAre("rv_opened", "rv_closed"));
}

// Both refusals come while the first ad is 0.2 s into its 1 s, so their failures must appear
// between its opening and its reward without disturbing either.
TEST_F(MediationSdkTest, ShowWhileAnAdIsOpenIsRefusedAndTheOpenAdRunsOn) {
    Start({.seconds = 1.0f});
    sdk_->LoadInterstitial();
    RunFor(1.0f);
    events_.clear();
    sdk_->ShowRewardedVideo("click_button_x2_bonus");
    RunFor(0.2f);
    sdk_->ShowRewardedVideo("click_button_video_in_home");
    sdk_->ShowInterstitial("click_home");
    RunFor(2.0f);

    EXPECT_THAT(events_, ElementsAre("rv_opened", "rv_show_failed:An ad is already showing",
                                     "is_show_failed:An ad is already showing", "rv_rewarded:click_button_x2_bonus",
                                     "rv_closed"));
    EXPECT_TRUE(sdk_->IsInterstitialReady()) << "a refused show must not use up the loaded ad";

    // Refused calls are recorded as well as accepted ones, in the order they were made.
    const auto& requests = sdk_->ShowRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].placement, "click_button_x2_bonus");
    EXPECT_TRUE(requests[0].accepted);
    EXPECT_EQ(requests[1].placement, "click_button_video_in_home");
    EXPECT_FALSE(requests[1].accepted);
    EXPECT_EQ(requests[2].kind, AdKind::Interstitial);
    EXPECT_FALSE(requests[2].accepted);

    nlohmann::json state = sdk_->ToJson();
    EXPECT_EQ(state["requests"][2],
              (nlohmann::json{{"type", "interstitial"}, {"placement", "click_home"}, {"accepted", false}}));
    EXPECT_TRUE(state["showing"].is_null());
}

// Each kind has its own reason for being out of stock: rewarded is switched off here, no
// interstitial was loaded, and the offerwall is off by default. The failures still wait for a
// tick, and all three calls are recorded.
TEST_F(MediationSdkTest, ShowWithoutStockIsRefusedAndRecorded) {
    Start({.rewarded = false});
    sdk_->ShowRewardedVideo("click_button_aircraft");
    sdk_->ShowInterstitial("click_next");  // none loaded
    sdk_->ShowOfferwall();
    EXPECT_FALSE(sdk_->IsShowing());
    RunFor(0.1f);
    EXPECT_THAT(events_, ElementsAre("rv_show_failed:No ads to show", "is_show_failed:No interstitial ready",
                                     "ow_show_failed:Offerwall is not available"));
    EXPECT_EQ(sdk_->ShowRequests().size(), 3u);
}

TEST_F(MediationSdkTest, NothingWorksBeforeInit) {
    // A separate SDK that is not initialised; the fixture's Start would call Init. Failures are
    // delivered by Tick even in this state.
    MediationSdk sdk;
    std::vector<std::string> failures;
    sdk.rewardedVideoShowFailed.Subscribe([&](const SdkError& e) { failures.push_back(e.description); });
    sdk.interstitialLoadFailed.Subscribe([&](const SdkError& e) { failures.push_back(e.description); });
    EXPECT_FALSE(sdk.IsRewardedVideoAvailable());
    sdk.ShowRewardedVideo();
    sdk.LoadInterstitial();
    sdk.Tick(1.0f);
    EXPECT_FALSE(sdk.IsShowing());
    EXPECT_THAT(failures, ElementsAre("SDK not initialized", "SDK not initialized"));
}

// Handlers call back into the SDK while it is firing an event, so it must already have finished
// with the old ad when it reports the close.
TEST_F(MediationSdkTest, ClosedHandlerCanLoadAndShowTheNextAd) {
    Start({.seconds = 0.5f, .interstitialLoadSeconds = 0.5f});
    // The game reloads from the closed event, as it does after every interstitial.
    sdk_->interstitialClosed.Subscribe([this] { sdk_->LoadInterstitial(); });
    sdk_->rewardedVideoClosed.Subscribe([this] { sdk_->ShowRewardedVideo("again"); });
    sdk_->LoadInterstitial();
    RunFor(1.0f);
    sdk_->ShowInterstitial();
    EXPECT_FALSE(sdk_->IsInterstitialReady()) << "showing uses up the loaded ad";
    RunFor(1.0f);
    EXPECT_FALSE(sdk_->IsShowing());
    // The reload began when the ad closed, about 0.5 s into the run before; this second gives its
    // 0.5 s delay time to pass.
    RunFor(1.0f);
    EXPECT_TRUE(sdk_->IsInterstitialReady());

    sdk_->ShowRewardedVideo("first");
    RunFor(1.0f);
    ASSERT_TRUE(sdk_->CurrentAd().has_value());
    // The handler shows "again" at each rewarded close, so however the 0.5 s ads fall within this
    // second, one of those is open at its end.
    EXPECT_EQ(sdk_->CurrentAd()->placement, "again");
}

TEST_F(MediationSdkTest, PauseStopsTheAdAndItsEvents) {
    Start({.seconds = 1.0f});
    sdk_->ShowRewardedVideo();
    // Paused before the first tick, so the ad has been accepted but has not opened. Three seconds
    // of ticks must not count towards it.
    sdk_->OnApplicationPause(true);
    RunFor(3.0f);
    EXPECT_THAT(events_, IsEmpty());
    sdk_->OnApplicationPause(false);
    // Slightly longer than the 1 s ad, which now plays from its beginning.
    RunFor(1.2f);
    // A show call without a placement reports the reward under this default name.
    EXPECT_THAT(events_, ElementsAre("rv_opened", "rv_rewarded:DefaultRewardedVideo", "rv_closed"));
}

// The app goes behind an ad that has opened: that ad plays on to its end while the app is paused.
TEST_F(MediationSdkTest, AnOpenAdPlaysOnWhileTheAppIsPausedBehindIt) {
    Start({.seconds = 1.0f});
    sdk_->ShowRewardedVideo();
    // Lets the ad open before the pause. That is the whole difference from the test above, where
    // the pause came first and held everything back.
    RunFor(0.1f);
    ASSERT_THAT(events_, ElementsAre("rv_opened"));
    sdk_->OnApplicationPause(true);
    RunFor(1.2f);
    EXPECT_THAT(events_, ElementsAre("rv_opened", "rv_rewarded:DefaultRewardedVideo", "rv_closed"));
    EXPECT_FALSE(sdk_->IsShowing());
}

TEST_F(MediationSdkTest, ConfigureChangesStockAndReportsAvailability) {
    Start();
    sdk_->LoadInterstitial();
    RunFor(1.0f);
    events_.clear();

    // Stock changes at once, while the reports wait for the next tick. The loaded interstitial is
    // withdrawn without an event of its own.
    sdk_->Configure({.rewarded = false, .interstitial = false, .offerwall = true});
    EXPECT_FALSE(sdk_->IsRewardedVideoAvailable());
    EXPECT_FALSE(sdk_->IsInterstitialReady()) << "a network without interstitials withdraws the loaded one";
    // Names neither rewarded nor offerwall, so it must not switch them back or cause a second
    // report.
    sdk_->Configure({.watch = WatchMode::CloseEarly, .seconds = 4.0f});
    RunFor(0.1f);
    EXPECT_THAT(events_, ElementsAre("rv_available:0", "ow_available:1"));
    EXPECT_EQ(sdk_->Config().watch, WatchMode::CloseEarly);
    EXPECT_FALSE(sdk_->Config().rewarded) << "fields not given keep their values";
}

TEST_F(MediationSdkTest, AvailabilityIsReportedFromTheFirstTickAfterInit) {
    // Built by hand because the fixture's Start ticks once and throws away the very reports this
    // test is about.
    MediationSdk sdk({.offerwall = true});
    std::vector<bool> offerwall;
    sdk.offerwallAvailable.Subscribe([&](bool on) { offerwall.push_back(on); });
    sdk.Init("key");
    EXPECT_THAT(offerwall, IsEmpty());
    sdk.Tick(kFrame);
    EXPECT_THAT(offerwall, ElementsAre(true));
}

// Loading and displaying are both needed, in either state of readiness: the display request comes
// before the load has finished and must be remembered until the tick completes it. Hiding works at
// once and fires nothing.
TEST_F(MediationSdkTest, BannerIsVisibleOnceLoadedAndDisplayed) {
    Start();
    sdk_->LoadBanner(BannerSize::Smart, BannerPosition::Top);
    sdk_->DisplayBanner();
    EXPECT_FALSE(sdk_->IsBannerVisible());
    sdk_->Tick(kFrame);
    EXPECT_TRUE(sdk_->IsBannerVisible());
    EXPECT_EQ(sdk_->GetBannerPosition(), BannerPosition::Top);
    sdk_->HideBanner();
    EXPECT_FALSE(sdk_->IsBannerVisible());
    EXPECT_THAT(events_, ElementsAre("banner_loaded"));
}

TEST(SdkEventTest, HandlerRemovedDuringAFireIsNotCalled) {
    SdkEvent<int> event;
    std::vector<int> calls;
    int second = 0;
    // Captures second by reference, as its value is not known until the later Subscribe returns.
    event.Subscribe([&](int v) {
        calls.push_back(v);
        event.Unsubscribe(second);
    });
    second = event.Subscribe([&](int v) { calls.push_back(v * 10); });
    // The first handler removes the second before its turn, so no 10 may appear. The next Fire
    // removes the same id again, which must do no harm.
    event.Fire(1);
    event.Fire(2);
    EXPECT_THAT(calls, ElementsAre(1, 2));
}

}  // namespace
}  // namespace engine
