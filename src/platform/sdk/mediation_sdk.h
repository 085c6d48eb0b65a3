#pragma once
// The simulated ad-mediation SDK: a network with rewarded videos, interstitials, an offer wall and
// a banner, and a simulated viewer who watches what is shown. Everything runs on the main thread;
// events are fired only from Tick, never from inside the call that caused them.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/sdk/mediation_config.h"
#include "platform/sdk/platform_bridge.h"
#include "platform/sdk/sdk_event.h"

namespace engine {

class Engine;

enum class AdKind { RewardedVideo, Interstitial, Offerwall };

std::string_view AdKindName(AdKind kind);  // "rewarded_video", "interstitial", "offerwall"

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

// A banner's place on the screen. [Units: screen pixels, origin bottom-left]
struct BannerRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// A banner's place on a screen of that size: the whole width, at the top or bottom of what the
// system leaves free (a phone's SDK keeps it off the notch), as tall as the game's top bar makes
// room for. Small screens get the small banner.
BannerRect BannerPlace(ScreenSize screen, BannerPosition position, float safeTop = 0.0f, float safeBottom = 0.0f);

struct SdkError {
    int code = 0;
    std::string description;
};

// The placement a rewarded video was shown for, with the reward it grants.
struct AdPlacement {
    std::string name;
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
};

// One show request, in the order they were made; refused ones too.
struct ShowRecord {
    AdKind kind;
    std::string placement;
    bool accepted = false;
};

// The ad on screen, for drawing it with a countdown.
struct ShowingAd {
    AdKind kind;
    std::string placement;
    float elapsed = 0.0f;  // [Units: s]
    float total = 0.0f;    // [Units: s]
};

class MediationSdk {
public:
    static constexpr const char* kInfoClass = "zephra.mediationinfo.AdsInformation";

    explicit MediationSdk(MediationConfig config = {});
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // --- Start-up ---
    void Init(const std::string& appKey);
    bool IsInitialized() const { return initialized_; }
    void ValidateIntegration() const;  // diagnostic lines only
    void SetClientSideCallbacks(bool on) { clientSideCallbacks_ = on; }
    bool ClientSideCallbacks() const { return clientSideCallbacks_; }
    // Forwarded app pause state: while paused, nothing advances and no event fires, except that
    // an ad already open on screen (it took the screen from the app) plays on and closes.
    void OnApplicationPause(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }

    // --- Interstitial ---
    // Ready (or load failed, without fill) interstitialLoadSeconds after the request.
    void LoadInterstitial();
    bool IsInterstitialReady() const { return interstitialReady_; }
    void ShowInterstitial(const std::string& placement = "DefaultInterstitial");

    // --- Rewarded video ---
    bool IsRewardedVideoAvailable() const { return initialized_ && config_.rewarded; }
    void ShowRewardedVideo(const std::string& placement = "DefaultRewardedVideo");

    // --- Offer wall ---
    bool IsOfferwallAvailable() const { return initialized_ && config_.offerwall; }
    void ShowOfferwall(const std::string& placement = "DefaultOfferWall");
    void SetOfferwallCustomParams(std::map<std::string, std::string> params);
    const std::map<std::string, std::string>& OfferwallCustomParams() const { return offerwallParams_; }

    // --- Banner ---
    void LoadBanner(BannerSize size, BannerPosition position);
    void DisplayBanner() { bannerDisplayed_ = true; }
    void HideBanner() { bannerDisplayed_ = false; }
    bool IsBannerVisible() const { return bannerLoaded_ && bannerDisplayed_; }
    BannerPosition GetBannerPosition() const { return bannerPosition_; }
    BannerSize GetBannerSize() const { return bannerSize_; }
    // Where the banner stands on a screen of that size (BannerPlace); none while no banner shows.
    std::optional<BannerRect> BannerRectOn(ScreenSize screen) const;
    // The edges the system keeps at the top and bottom of the screen, as the platform reports
    // them. [Units: screen pixels]
    void SetSafeEdges(float top, float bottom) {
        safeTop_ = top;
        safeBottom_ = bottom;
    }
    float SafeTop() const { return safeTop_; }
    float SafeBottom() const { return safeBottom_; }

    // --- Network and viewer ---
    void Configure(const MediationChange& change);
    const MediationConfig& Config() const { return config_; }
    // Advances loads and the ad on screen in real time, then fires what happened.
    void Tick(float unscaledSeconds);
    bool IsShowing() const { return current_.has_value(); }
    std::optional<ShowingAd> CurrentAd() const;
    // The close button of the ad on screen; takes effect at the next Tick. A rewarded video
    // closed before its end grants no reward.
    void CloseCurrentAd();
    const std::vector<ShowRecord>& ShowRequests() const { return requests_; }
    // The requests, the ad on screen, the banner and what the network has, for the driver.
    nlohmann::json ToJson() const;

    // Reports the simulated instances as "GetAdsInformation" / "GetInterstitialInformation" of
    // kInfoClass on `bridge`; undone when this SDK is destroyed.
    void RegisterPlatformClass(PlatformBridge& bridge);
    std::string AdsInformationText() const;
    std::string InterstitialInformationText() const;

    // --- Events ---
    SdkEvent<> rewardedVideoOpened;
    SdkEvent<> rewardedVideoClosed;
    SdkEvent<const AdPlacement&> rewardedVideoRewarded;
    SdkEvent<bool> rewardedVideoAvailabilityChanged;
    SdkEvent<const SdkError&> rewardedVideoShowFailed;
    SdkEvent<> interstitialReady;
    SdkEvent<const SdkError&> interstitialLoadFailed;
    SdkEvent<> interstitialOpened;
    SdkEvent<> interstitialClosed;
    SdkEvent<const SdkError&> interstitialShowFailed;
    SdkEvent<bool> offerwallAvailable;
    SdkEvent<const SdkError&> offerwallShowFailed;
    SdkEvent<> offerwallOpened;
    SdkEvent<> offerwallClosed;
    SdkEvent<> bannerLoaded;
    SdkEvent<const SdkError&> bannerLoadFailed;

    // The engine's SDK, configured from its Settings at first use and registered on its
    // PlatformBridge.
    static MediationSdk& Get(Engine& engine);

private:
    struct RunningAd {
        AdKind kind;
        std::string placement;
        WatchMode watch;
        float total = 0.0f;
        float elapsed = 0.0f;
        bool opened = false;
        bool closeRequested = false;
    };

    bool BeginShow(AdKind kind, const std::string& placement, std::optional<SdkError> refusal);
    void FireShowFailed(AdKind kind, const SdkError& error);
    void DeliverPending();
    void AdvanceInterstitialLoad(float seconds);
    void AdvanceCurrentAd(float seconds);
    void FinishCurrentAd();
    void Later(std::function<void()> task) { pending_.push_back(std::move(task)); }

    MediationConfig config_;
    bool initialized_ = false;
    bool paused_ = false;
    bool clientSideCallbacks_ = true;
    bool interstitialReady_ = false;
    std::optional<float> interstitialLoadLeft_;
    std::map<std::string, std::string> offerwallParams_;
    bool bannerLoaded_ = false;
    bool bannerDisplayed_ = false;
    float safeTop_ = 0.0f;
    float safeBottom_ = 0.0f;
    BannerSize bannerSize_ = BannerSize::Banner;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::optional<RunningAd> current_;
    std::vector<ShowRecord> requests_;
    std::vector<std::function<void()>> pending_;
    PlatformBridge* bridge_ = nullptr;
};

}  // namespace engine
