/*
 * Drives the mediation SDK for the game: Start initialises it and subscribes to its events, and
 * the show methods ask it for an ad. A show request stores the caller's action, and the answer
 * reports only whether an ad was started. The action itself runs later, from the close event, and
 * for a rewarded video only if the reward event came first. The open and close events keep the
 * flag that says an ad is showing, and they also feed attribution and the telemetry ad log. Each
 * rewarded or interstitial request is also recorded for ToJson.
 */
#include "ads/iron_source_manager.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "ads/mediation_info.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/platform_bridge.h"
#include "platform/store/database.h"
#include "platform/store/pref_store.h"
#include "telemetry/account_manager.h"
#include "telemetry/log_manager.h"

namespace ads {

namespace {

const std::string kPrefix = std::string(IronSourceManager::TAG) + " ";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// These names become the "result" texts of the recorded requests, so changing one changes what
// ToJson gives its readers.
const char* ResultName(ShowAdsResult result) {
    switch (result) {
        case ShowAdsResult::OfferWallNotAvailable:
            return "OfferWallNotAvailable";
        case ShowAdsResult::AdsNotAvailable:
            return "AdsNotAvailable";
        case ShowAdsResult::RemovedInterstitial:
            return "RemovedInterstitial";
        case ShowAdsResult::Success:
            return "Success";
    }
    return "unknown";
}

// The unit now serving, or none; a failure to read it must not stop the ad.
std::optional<AdsInformation> ReadAdsInformation(const engine::PlatformBridge& bridge) {
    try {
        return MediationInfo::GetAvailableAdsInformation(bridge);
    } catch (const std::exception&) {
        // The ad is already showing by now; the log entry then carries "unknown" in place of the
        // unit's data.
        engine::Log::Error(kPrefix + "Get Ads Information Failed");
        return std::nullopt;
    }
}

std::string OrUnknown(const std::optional<AdsInformation>& info, std::string AdsInformation::*member) {
    return info ? (*info).*member : "unknown";
}

// Returns a function that undoes the subscription. It keeps a reference to the event, not a copy,
// so the event must still exist when that function is called.
template <typename... Args, typename Handler>
std::function<void()> SubscribeTo(engine::SdkEvent<Args...>& event, Handler handler) {
    int id = event.Subscribe(std::move(handler));
    return [&event, id] { event.Unsubscribe(id); };
}

}  // namespace

// A component is made before it joins its object: the engine building it is the running one.
IronSourceManager::IronSourceManager() : IronSourceManager(engine::Engine::Current()) {}

IronSourceManager::IronSourceManager(engine::Engine& e)
    : IronSourceManager(engine::MediationSdk::Get(e), engine::AttributionSdk::Get(e), engine::PlatformBridge::Get(e),
                        engine::Database::Get(e)) {}

// Even with SDK objects handed in, the settings come from the running engine, so one must exist
// when the component is made.
IronSourceManager::IronSourceManager(engine::MediationSdk& sdk, engine::AttributionSdk& attribution,
                                     engine::PlatformBridge& bridge, engine::Database& database)
    : sdk_(&sdk), attribution_(&attribution), bridge_(&bridge), database_(&database) {
    const engine::Settings& settings = engine::Settings::Get(engine::Engine::Current());
    // The member's own initial value is the fallback, so a missing setting leaves gameId as it
    // was.
    gameId = settings.GetString("IronSourceManager.gameId", gameId);
    ironSourceKeyAndroid = settings.GetString("IronSourceManager.ironSourceKeyAndroid");
    ironSourceKeyIos = settings.GetString("IronSourceManager.ironSourceKeyIos");
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void IronSourceManager::Awake() {
    ZSDK_PersistentSingleton::Awake();
}

void IronSourceManager::Start() {
    // A duplicate leaves before touching the SDK; otherwise it would initialise it again and each
    // ad event would be handled twice.
    if (IsDuplicate()) return;
    // The one key on every platform: the network account is shared.
    sdk_->Init(ironSourceKeyAndroid);
    sdk_->ValidateIntegration();
    // Interstitials switched off at start stay unhandled for the whole run, even if switched on later.
    interstitialEventsHandled_ = !IsRemovedInterstitialAds();
    if (interstitialEventsHandled_) sdk_->LoadInterstitial();
    // Must follow the line that sets interstitialEventsHandled_, since Subscribe reads it to
    // decide on the interstitial handlers.
    Subscribe();

    _offerWallCustomParams = {{"code", std::to_string(telemetry::AccountManager::Instance().Code())},
                              {"gameId", gameId}};
    sdk_->SetOfferwallCustomParams(_offerWallCustomParams);
    sdk_->SetClientSideCallbacks(false);

    sdk_->LoadBanner(engine::BannerSize::Smart, engine::BannerPosition::Top);
    sdk_->DisplayBanner();
}

void IronSourceManager::OnDestroy() {
    // The handlers capture this, so they must be gone from the SDK's events before the component
    // is.
    Unsubscribe();
}

void IronSourceManager::OnApplicationPause(bool paused) {
    sdk_->OnApplicationPause(paused);
}

// Keeps one undo function per subscription in unsubscribers_. A handler added here without going
// through that list would outlive the component.
void IronSourceManager::Subscribe() {
    if (interstitialEventsHandled_) {
        unsubscribers_.push_back(SubscribeTo(sdk_->interstitialOpened, [this] { OnInterstitialOpenEvent(); }));
        unsubscribers_.push_back(SubscribeTo(sdk_->interstitialClosed, [this] { OnInterstitialClosedEvent(); }));
    }
    unsubscribers_.push_back(SubscribeTo(sdk_->rewardedVideoOpened, [this] { OnRewardedOpenEvent(); }));
    unsubscribers_.push_back(SubscribeTo(sdk_->rewardedVideoClosed, [this] { OnRewardedClosed(); }));
    unsubscribers_.push_back(
        SubscribeTo(sdk_->rewardedVideoRewarded, [this](const engine::AdPlacement& p) { OnRewardedCompleted(p); }));
    unsubscribers_.push_back(
        SubscribeTo(sdk_->offerwallShowFailed, [this](const engine::SdkError& e) { OfferwallShowFailedEvent(e); }));
    unsubscribers_.push_back(SubscribeTo(sdk_->offerwallAvailable, [this](bool on) { OnOfferWallAvailableEvent(on); }));
}

void IronSourceManager::Unsubscribe() {
    for (auto& unsubscribe : unsubscribers_) unsubscribe();
    // Emptied so that a second call does not unsubscribe the same ids again.
    unsubscribers_.clear();
}

// ---------------------------------------------------------------------------------------------
// Show requests

void IronSourceManager::ShowRewardedAds(Action onRewardedComplete, ResultCallback showAdsResult,
                                        const std::string& where, int level, bool showRewardInstead) {
    // Answers through showAdsResult at once, while onRewardedComplete waits for the close event.
    // If no video is available, the request may pass to an interstitial, and otherwise it ends as
    // AdsNotAvailable.
    if (sdk_->IsRewardedVideoAvailable()) {
        // Cleared for each request, so a reward earned in an earlier video cannot pay for this
        // one.
        _isFinishVideo = false;
        _onRewardedComplete = std::move(onRewardedComplete);
        sdk_->ShowRewardedVideo();
        // With the flag set, the caller gets no result and the ad log gets no entry; only the
        // recorded request shows what happened.
        if (_isShowingAds) {
            Record("rewarded_video", where, level, "none, an ad was open");
            return;
        }
        std::optional<AdsInformation> info = ReadAdsInformation(*bridge_);
        Record("rewarded_video", where, level, ResultName(ShowAdsResult::Success));
        Report(showAdsResult, ShowAdsResult::Success);
        telemetry::LogManager::LogAds(telemetry::AdsType::RewardedVideo, OrUnknown(info, &AdsInformation::Id),
                                      OrUnknown(info, &AdsInformation::Detail), OrUnknown(info, &AdsInformation::Name),
                                      where, level);
        return;
    }
    // Without the close event an interstitial in the video's place could never pay the reward.
    if (showRewardInstead && interstitialEventsHandled_) {
        engine::Log::Info(kPrefix + "Reward not available, show Interstitial instead");
        // The reward action becomes the interstitial's close action, so here it is paid when the
        // ad closes, with no reward event needed. The recorded request is then of type
        // "interstitial".
        ShowInterstitialAd(std::move(onRewardedComplete), std::move(showAdsResult), where, level);
        return;
    }
    Record("rewarded_video", where, level, ResultName(ShowAdsResult::AdsNotAvailable));
    Report(showAdsResult, ShowAdsResult::AdsNotAvailable);
}

void IronSourceManager::ShowInterstitialAd(Action onInterstitialClosed, ResultCallback showAdsResult,
                                           const std::string& where, int level) {
    // Checked before readiness, so a player with interstitials removed gets RemovedInterstitial
    // even when one is loaded, and no new load is started.
    if (IsRemovedInterstitialAds()) {
        Record("interstitial", where, level, ResultName(ShowAdsResult::RemovedInterstitial));
        Report(showAdsResult, ShowAdsResult::RemovedInterstitial);
        return;
    }
    if (!sdk_->IsInterstitialReady()) {
        Record("interstitial", where, level, ResultName(ShowAdsResult::AdsNotAvailable));
        Report(showAdsResult, ShowAdsResult::AdsNotAvailable);
        // So that the next request may find one.
        sdk_->LoadInterstitial();
        return;
    }
    sdk_->ShowInterstitial();
    // Kept until the close event. An empty action is allowed, as OnInterstitialClosedEvent tests
    // it before the call.
    _onInterstitialClosed = std::move(onInterstitialClosed);
    if (_isShowingAds) {
        Record("interstitial", where, level, "none, an ad was open");
        return;
    }
    std::optional<AdsInformation> info = ReadAdsInformation(*bridge_);
    Record("interstitial", where, level, ResultName(ShowAdsResult::Success));
    Report(showAdsResult, ShowAdsResult::Success);
    // The server reads the unit's name as the source of an interstitial.
    telemetry::LogManager::LogAds(telemetry::AdsType::Interstitial, OrUnknown(info, &AdsInformation::Id),
                                  OrUnknown(info, &AdsInformation::Name), OrUnknown(info, &AdsInformation::Name), where,
                                  level);
}

// The callback hears only of an offerwall that is not available; when one is shown, the result is
// not called. Availability is the last value the SDK's event gave.
void IronSourceManager::ShowOfferWall(ResultCallback result) {
    if (_offerWallAvailable) {
        sdk_->ShowOfferwall();
        return;
    }
    engine::Log::Info(kPrefix + "Offerwall not available");
    Report(result, ShowAdsResult::OfferWallNotAvailable);
}

// Callers may pass an empty callback, and calling an empty std::function would throw.
void IronSourceManager::Report(const ResultCallback& callback, ShowAdsResult result) const {
    if (callback) callback(result);
}

// Adds one entry per request and drops none, so the list grows with the session. A refused
// interstitial at level 3 gives type "interstitial", level 3 and result "AdsNotAvailable".
void IronSourceManager::Record(const char* kind, const std::string& where, int level, const char* answer) {
    requests_.push_back({{"type", kind}, {"where", where}, {"level", level}, {"result", answer}});
}

// ---------------------------------------------------------------------------------------------
// Queries and switches

bool IronSourceManager::IsRewardedVideoAvailable() const {
    return sdk_->IsRewardedVideoAvailable();
}

bool IronSourceManager::IsInterstitialAdsAvailable() const {
    return sdk_->IsInterstitialReady();
}

// Only the value 1 removes interstitials; 0 or any other number allows them again.
void IronSourceManager::SetRemoveInterstitialAds(int flag) {
    engine::PrefStore(*database_).SetInt(KeyRemovedInterstitialAds, flag);
}

// Reads the store on every call, so a change counts from the next show request. The event handlers
// do not follow it: they stay as chosen in Start.
bool IronSourceManager::IsRemovedInterstitialAds() const {
    engine::PrefStore prefs(*database_);
    return prefs.HasKey(KeyRemovedInterstitialAds) && prefs.GetInt(KeyRemovedInterstitialAds) == 1;
}

void IronSourceManager::ShowBanner() {
    sdk_->DisplayBanner();
}

// Packed as x, y, width, height, not as two corners. No value means that the SDK gives no banner
// rectangle for this screen.
std::optional<glm::vec4> IronSourceManager::BannerCover(engine::ScreenSize screen) const {
    const std::optional<engine::BannerRect> b = sdk_->BannerRectOn(screen);
    if (!b) return std::nullopt;
    return glm::vec4(b->x, b->y, b->width, b->height);
}

void IronSourceManager::HideBanner() {
    sdk_->HideBanner();
}

nlohmann::json IronSourceManager::ToJson() const {
    return {{"requests", requests_},
            {"showingAds", _isShowingAds},
            {"finishVideo", _isFinishVideo},
            {"offerWallAvailable", _offerWallAvailable},
            {"removedInterstitialAds", IsRemovedInterstitialAds()}};
}

// ---------------------------------------------------------------------------------------------
// Attribution

void IronSourceManager::AdsAppsFlyerOpenEventTracking(const std::string& ad_type) {
    // Only the event name is lowered: "Some_Ad" sends "af_ad_opened_some_ad" with af_type still
    // "Some_Ad".
    attribution_->SendEvent("af_ad_opened_" + Lower(ad_type), {{"af_type", ad_type}});
}

void IronSourceManager::AdsAppsFlyerCompleteEventTracking(const std::string& ad_type) {
    attribution_->SendEvent("af_ad_complete_" + Lower(ad_type), {{"af_type", ad_type}});
}

// ---------------------------------------------------------------------------------------------
// SDK events

void IronSourceManager::OnRewardedOpenEvent() {
    AdsAppsFlyerOpenEventTracking(AppsflyerVideoAdsTrackKey);
    _isShowingAds = true;
}

// Settles the request by _isFinishVideo. After a reward event the action runs and the log entry
// becomes Success; a video closed early runs no action and becomes Fail. A reward event that
// arrives after the close would therefore not pay.
void IronSourceManager::OnRewardedClosed() {
    _isShowingAds = false;
    if (_isFinishVideo) {
        // A copy: the action may ask for the next ad, which replaces the stored one.
        if (Action action = _onRewardedComplete) action();
        AdsAppsFlyerCompleteEventTracking(AppsflyerVideoAdsTrackKey);
        telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Success);
    } else {
        telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Fail);
    }
}

// Only notes the reward; paying waits for the close, so the action does not run while the video
// still covers the game.
void IronSourceManager::OnRewardedCompleted(const engine::AdPlacement&) {
    _isFinishVideo = true;
}

void IronSourceManager::OnInterstitialOpenEvent() {
    AdsAppsFlyerOpenEventTracking(AppsflyerFullscreenAdsTrackKey);
    _isShowingAds = true;
}

void IronSourceManager::OnInterstitialClosedEvent() {
    // Cleared before the action runs, so an ad requested from inside the action is not taken for
    // one opened over another.
    _isShowingAds = false;
    // Asks for the next ad right away, so that a later request may find it ready.
    sdk_->LoadInterstitial();
    AdsAppsFlyerCompleteEventTracking(AppsflyerFullscreenAdsTrackKey);
    // A local copy here too, since the action may request another interstitial and so replace the
    // member while it runs.
    if (Action action = _onInterstitialClosed) action();
    telemetry::LogManager::UpdateLogAds(telemetry::AdsStatus::Success);
}

void IronSourceManager::OfferwallShowFailedEvent(const engine::SdkError& error) {
    engine::Log::Error(kPrefix + error.description);
}

void IronSourceManager::OnOfferWallAvailableEvent(bool available) {
    _offerWallAvailable = available;
}

}  // namespace ads
