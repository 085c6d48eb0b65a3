/*
 * Simulates an ad network whose progress is driven by Tick. Show calls go through BeginShow, which
 * records the request and either sets current_ or queues a refusal. Tick delivers the queued
 * tasks, counts down the interstitial load and moves the open ad on until FinishCurrentAd fires
 * its closing events. Load and show calls fire nothing themselves, so game handlers do not run
 * inside them. Init has to come first, otherwise loads and shows end in a "not initialized"
 * failure.
 */
#include "platform/sdk/mediation_sdk.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/internal/mediation_info_text.h"

namespace engine {

namespace {

constexpr int kErrorNotInitialized = 508;
constexpr int kErrorNoFill = 509;
constexpr int kErrorAlreadyShowing = 520;
constexpr int kErrorNotReady = 524;

const char* const kLogPrefix = "MediationSdk: ";

}  // namespace

std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo:
            return "rewarded_video";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Offerwall:
            return "offerwall";
    }
    return "unknown";
}

MediationSdk::MediationSdk(MediationConfig config) : config_(config) {}

// The functions registered with the bridge capture this object, so they have to go before it does.
MediationSdk::~MediationSdk() {
    if (bridge_ != nullptr) bridge_->UnregisterClass(kInfoClass);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MediationSdk::Init(const std::string& appKey) {
    if (initialized_) {
        Log::Warning(std::string(kLogPrefix) + "Init called twice; ignored");
        return;
    }
    if (appKey.empty()) Log::Warning(std::string(kLogPrefix) + "started with an empty app key");
    initialized_ = true;
    Log::Info(std::string(kLogPrefix) + "initialized");
    // Availability is reported after start-up, as a real network does once it has asked around.
    Later([this] {
        // Both values are read when the task runs, so a Configure call made after Init is already
        // reflected.
        rewardedVideoAvailabilityChanged.Fire(IsRewardedVideoAvailable());
        offerwallAvailable.Fire(IsOfferwallAvailable());
    });
}

void MediationSdk::ValidateIntegration() const {
    // Only the names are used, so the stock flag passed here makes no difference.
    for (const NetworkInstance& unit : SimulatedRewardedInstances(true)) {
        Log::Info(std::string(kLogPrefix) + "integration: " + unit.name + " adapter verified");
    }
    if (!initialized_) Log::Warning(std::string(kLogPrefix) + "integration: Init has not been called");
}

// ---------------------------------------------------------------------------------------------
// Ads

void MediationSdk::LoadInterstitial() {
    if (!initialized_) {
        Log::Warning(std::string(kLogPrefix) + "LoadInterstitial before Init");
        Later([this] { interstitialLoadFailed.Fire({kErrorNotInitialized, "SDK not initialized"}); });
        return;
    }
    // One load in flight, and a loaded ad stays until shown.
    if (interstitialReady_ || interstitialLoadLeft_) return;
    // Even a load time of 0 waits for a Tick to finish it. A later change of the setting does not
    // affect a load already counting.
    interstitialLoadLeft_ = config_.interstitialLoadSeconds;
}

void MediationSdk::ShowInterstitial(const std::string& placement) {
    std::optional<SdkError> refusal;
    if (initialized_ && !interstitialReady_) refusal = SdkError{kErrorNotReady, "No interstitial ready"};
    // The loaded ad is used up only when the show is accepted; one refused because another ad is
    // open stays ready.
    if (BeginShow(AdKind::Interstitial, placement, refusal)) interstitialReady_ = false;
}

void MediationSdk::ShowRewardedVideo(const std::string& placement) {
    std::optional<SdkError> refusal;
    // Unlike an interstitial, a rewarded video needs no load and is not used up: it can be shown
    // as long as the setting is on.
    if (initialized_ && !config_.rewarded) refusal = SdkError{kErrorNoFill, "No ads to show"};
    BeginShow(AdKind::RewardedVideo, placement, refusal);
}

void MediationSdk::ShowOfferwall(const std::string& placement) {
    std::optional<SdkError> refusal;
    if (initialized_ && !config_.offerwall) refusal = SdkError{kErrorNoFill, "Offerwall is not available"};
    BeginShow(AdKind::Offerwall, placement, refusal);
}

void MediationSdk::SetOfferwallCustomParams(std::map<std::string, std::string> params) {
    offerwallParams_ = std::move(params);
}

// Returns whether the ad was accepted. The caller passes its own reason for refusing, and the
// checks here override it: with rewarded videos switched off and another ad open, the error is
// 520, not 509.
bool MediationSdk::BeginShow(AdKind kind, const std::string& placement, std::optional<SdkError> refusal) {
    if (!initialized_) refusal = SdkError{kErrorNotInitialized, "SDK not initialized"};
    // Only one ad can be on screen; the one open keeps running.
    if (current_) refusal = SdkError{kErrorAlreadyShowing, "An ad is already showing"};
    // Refused requests are recorded too, with `accepted` false.
    requests_.push_back({kind, placement, !refusal});
    if (refusal) {
        Log::Info(std::string(kLogPrefix) + "show " + std::string(AdKindName(kind)) + " \"" + placement +
                  "\" refused: " + refusal->description);
        // The error is copied into the task, because `refusal` ends with this call.
        Later([this, kind, error = *refusal] { FireShowFailed(kind, error); });
        return false;
    }
    // Watch mode and length are copied now, so a Configure call during the ad affects only later
    // ads.
    current_ = RunningAd{.kind = kind, .placement = placement, .watch = config_.watch, .total = config_.seconds};
    return true;
}

void MediationSdk::FireShowFailed(AdKind kind, const SdkError& error) {
    switch (kind) {
        case AdKind::RewardedVideo:
            rewardedVideoShowFailed.Fire(error);
            break;
        case AdKind::Interstitial:
            interstitialShowFailed.Fire(error);
            break;
        case AdKind::Offerwall:
            offerwallShowFailed.Fire(error);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Banner

BannerRect BannerPlace(ScreenSize screen, BannerPosition position, float safeTop, float safeBottom) {
    // Written for the 1080x1920 reference screen the game's layouts are made for.
    constexpr int kShortScreen = 720;      // [Units: screen pixels]
    constexpr float kShortBanner = 64.0f;  // [Units: reference pixels]
    constexpr float kTallBanner = 106.0f;  // [Units: reference pixels]
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // The smaller ratio is used, so the banner's height shrinks with whichever side is tighter.
    const float scale = std::min(w / 1080.0f, h / 1920.0f);
    // A 540x960 screen has scale 0.5 and is taller than 720, so the banner is 106 * 0.5 = 53
    // pixels high; at 360x640 it is 64 / 3, about 21.
    const float height = (screen.height <= kShortScreen ? kShortBanner : kTallBanner) * scale;
    // y is the banner's lower edge, with y pointing up: at 540x960 and no safe margin, a top
    // banner sits at 960 - 53 = 907.
    const float y = position == BannerPosition::Top ? h - safeTop - height : safeBottom;
    return BannerRect{0.0f, y, w, height};
}

std::optional<BannerRect> MediationSdk::BannerRectOn(ScreenSize screen) const {
    if (!IsBannerVisible()) return std::nullopt;
    return BannerPlace(screen, bannerPosition_, safeTop_, safeBottom_);
}

// Size and position are stored at once, even before Init, while bannerLoaded_ changes only when
// the queued task runs.
void MediationSdk::LoadBanner(BannerSize size, BannerPosition position) {
    bannerSize_ = size;
    bannerPosition_ = position;
    if (!initialized_) {
        Log::Warning(std::string(kLogPrefix) + "LoadBanner before Init");
        Later([this] { bannerLoadFailed.Fire({kErrorNotInitialized, "SDK not initialized"}); });
        return;
    }
    Later([this] {
        bannerLoaded_ = true;
        bannerLoaded.Fire();
    });
}

// ---------------------------------------------------------------------------------------------
// Network and viewer

void MediationSdk::Configure(const MediationChange& change) {
    // Taken before the change is applied, so an event is queued only when availability really
    // differs afterwards.
    bool hadRewarded = IsRewardedVideoAvailable();
    bool hadOfferwall = IsOfferwallAvailable();
    change.ApplyTo(config_);
    // The network "has" no interstitial any more: a loaded one is withdrawn too.
    if (!config_.interstitial) interstitialReady_ = false;
    if (IsRewardedVideoAvailable() != hadRewarded) {
        // The new value is captured here, so two quick changes are reported as two events, each
        // with its own value.
        Later([this, on = IsRewardedVideoAvailable()] { rewardedVideoAvailabilityChanged.Fire(on); });
    }
    if (IsOfferwallAvailable() != hadOfferwall) {
        Later([this, on = IsOfferwallAvailable()] { offerwallAvailable.Fire(on); });
    }
}

void MediationSdk::Tick(float unscaledSeconds) {
    // A negative step counts as zero, so neither the load nor the ad can run backwards.
    float seconds = std::max(0.0f, unscaledSeconds);
    // While paused, queued tasks and the load countdown stand still, and an ad accepted but not
    // yet opened waits as well.
    if (paused_) {
        // An ad already on screen is what the app went behind: it plays on and closes.
        if (current_ && current_->opened) AdvanceCurrentAd(seconds);
        return;
    }
    // The order matters: an ad shown by a handler in the first two steps is opened by the third in
    // this same Tick, while one shown from a closing handler waits for the next.
    DeliverPending();
    AdvanceInterstitialLoad(seconds);
    AdvanceCurrentAd(seconds);
}

void MediationSdk::DeliverPending() {
    // Tasks queued by the handlers themselves wait for the next Tick.
    std::vector<std::function<void()>> tasks;
    tasks.swap(pending_);
    for (auto& task : tasks) task();
}

void MediationSdk::AdvanceInterstitialLoad(float seconds) {
    if (!interstitialLoadLeft_) return;
    *interstitialLoadLeft_ -= seconds;
    // With 0.5 s to load and Ticks of 0.2 s, 0.3 and then 0.1 remain, and the third Tick finishes
    // the load.
    if (*interstitialLoadLeft_ > 0.0f) return;
    // Cleared before the events fire, so a failure handler can call LoadInterstitial again
    // straight away.
    interstitialLoadLeft_.reset();
    // Whether the load is filled is decided only now, so a Configure call during the countdown
    // changes the result.
    if (config_.interstitial) {
        interstitialReady_ = true;
        interstitialReady.Fire();
    } else {
        interstitialLoadFailed.Fire({kErrorNoFill, "No fill"});
    }
}

void MediationSdk::AdvanceCurrentAd(float seconds) {
    if (!current_) return;
    if (!current_->opened) {
        // Opens in the Tick after the show request, so a handler never runs inside Show.
        current_->opened = true;
        switch (current_->kind) {
            case AdKind::RewardedVideo:
                rewardedVideoOpened.Fire();
                break;
            case AdKind::Interstitial:
                interstitialOpened.Fire();
                break;
            case AdKind::Offerwall:
                offerwallOpened.Fire();
                break;
        }
        // The opening Tick adds no watch time; counting starts with the next one.
        return;
    }
    // The close button counts only the time watched before it was pressed.
    if (current_->closeRequested) {
        FinishCurrentAd();
        return;
    }
    // Capped at the total, so a finished ad has elapsed equal to total, which the reward check in
    // FinishCurrentAd relies on.
    current_->elapsed = std::min(current_->total, current_->elapsed + seconds);
    // A 3 s ad closes at 3 s in Complete mode and at 1.5 s in CloseEarly mode.
    float closeAt = current_->watch == WatchMode::Complete ? current_->total : current_->total * 0.5f;
    if (current_->elapsed >= closeAt) FinishCurrentAd();
}

void MediationSdk::FinishCurrentAd() {
    RunningAd ad = *current_;
    // Cleared first: a closed handler may show the next ad at once.
    current_.reset();
    // A Complete viewer whose ad is closed by request before the full length gets no reward
    // either.
    bool watchedToEnd = ad.watch == WatchMode::Complete && ad.elapsed >= ad.total;
    switch (ad.kind) {
        case AdKind::RewardedVideo:
            // The reward comes before the closed event, so a closed handler can already count on
            // it.
            if (watchedToEnd) rewardedVideoRewarded.Fire(AdPlacement{.name = ad.placement});
            rewardedVideoClosed.Fire();
            break;
        case AdKind::Interstitial:
            interstitialClosed.Fire();
            break;
        case AdKind::Offerwall:
            offerwallClosed.Fire();
            break;
    }
}

// An ad is reported from the moment it is accepted, with 0 elapsed even before its opened event.
std::optional<ShowingAd> MediationSdk::CurrentAd() const {
    if (!current_) return std::nullopt;
    return ShowingAd{current_->kind, current_->placement, current_->elapsed, current_->total};
}

// Only sets a flag, which AdvanceCurrentAd acts on. An ad not yet opened still opens first and
// closes one Tick later.
void MediationSdk::CloseCurrentAd() {
    if (current_) current_->closeRequested = true;
}

nlohmann::json MediationSdk::ToJson() const {
    nlohmann::json requests = nlohmann::json::array();
    for (const ShowRecord& record : requests_) {
        requests.push_back(
            {{"type", AdKindName(record.kind)}, {"placement", record.placement}, {"accepted", record.accepted}});
    }
    // Stays null in the output when no ad is showing.
    nlohmann::json showing = nullptr;
    if (auto ad = CurrentAd()) {
        showing = {{"type", AdKindName(ad->kind)},
                   {"placement", ad->placement},
                   {"elapsed", ad->elapsed},
                   {"total", ad->total}};
    }
    return {{"requests", requests},
            {"showing", showing},
            {"banner", IsBannerVisible()},
            {"paused", paused_},
            {"rewardedAvailable", IsRewardedVideoAvailable()},
            {"interstitialReady", IsInterstitialReady()},
            {"offerwallAvailable", IsOfferwallAvailable()},
            {"watch", WatchModeName(config_.watch)},
            {"seconds", config_.seconds},
            {"offerwallParams", offerwallParams_}};
}

// ---------------------------------------------------------------------------------------------
// Platform class

void MediationSdk::RegisterPlatformClass(PlatformBridge& bridge) {
    // Moving to another bridge removes the class from the old one, because the destructor
    // unregisters only from the bridge remembered last.
    if (bridge_ != nullptr && bridge_ != &bridge) bridge_->UnregisterClass(kInfoClass);
    bridge_ = &bridge;
    // The text is built anew at each call, so it shows the stock of that moment; the arguments are
    // ignored.
    bridge.Register(kInfoClass, "GetAdsInformation",
                    [this](const std::vector<std::string>&) { return AdsInformationText(); });
    bridge.Register(kInfoClass, "GetInterstitialInformation",
                    [this](const std::vector<std::string>&) { return InterstitialInformationText(); });
}

std::string MediationSdk::AdsInformationText() const {
    return FormatMediationInfo(SimulatedRewardedInstances(IsRewardedVideoAvailable()));
}

// Goes by the loaded ad and not by the stock setting: until a load has finished, each unit reports
// state 0.
std::string MediationSdk::InterstitialInformationText() const {
    return FormatMediationInfo(SimulatedInterstitialInstances(interstitialReady_));
}

MediationSdk& MediationSdk::Get(Engine& engine) {
    if (MediationSdk* sdk = engine.FindState<MediationSdk>()) return *sdk;
    // The bridge is made first so that it outlives the SDK when the engine goes.
    PlatformBridge& bridge = PlatformBridge::Get(engine);
    // The settings are read only here, when the engine has no SDK yet; later calls return the
    // existing one.
    MediationSdk& sdk = engine.EmplaceState<MediationSdk>(MediationConfig::FromSettings(Settings::Get(engine)));
    sdk.RegisterPlatformClass(bridge);
    return sdk;
}

}  // namespace engine
