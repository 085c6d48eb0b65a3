#pragma once
// The game's single entry point for advertisements: rewarded videos, interstitials, the banner
// and the offer wall over the ad-mediation SDK, with attribution events and telemetry records
// for what it shows. Persistent; lives on an object of the loading scene. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/show_ads_result.h"
#include "data/singleton.h"

namespace engine {
class MediationSdk;
class AttributionSdk;
class PlatformBridge;
class Database;
struct AdPlacement;
struct SdkError;
}  // namespace engine

namespace ads {

class IronSourceManager : public data::ZSDK_PersistentSingleton<IronSourceManager> {
public:
    static constexpr const char* TAG = "[IRON_SOURCE]";
    static constexpr const char* AppsflyerVideoAdsTrackKey = "VIDEO";
    static constexpr const char* AppsflyerFullscreenAdsTrackKey = "FULLSCREEN";
    static constexpr const char* KeyRemovedInterstitialAds = "iron_source_manager_removed_interstitial_ads";

    using Action = std::function<void()>;
    using ResultCallback = std::function<void(ShowAdsResult)>;

    // The program's SDKs, bridge and database; tests hand in their own.
    IronSourceManager();
    explicit IronSourceManager(engine::Engine& e);
    IronSourceManager(engine::MediationSdk& sdk, engine::AttributionSdk& attribution, engine::PlatformBridge& bridge,
                      engine::Database& database);

    // Scene settings ("IronSourceManager.gameId" ...), read from the settings when the component is
    // made; change them before Start to take effect.
    std::string gameId = "-1";
    std::string ironSourceKeyAndroid;
    std::string ironSourceKeyIos;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Either callback may be empty. `Success` means the SDK was asked to show, not that the ad was seen.
    void ShowRewardedAds(Action onRewardedComplete, ResultCallback showAdsResult, const std::string& where, int level,
                         bool showRewardInstead);
    void ShowInterstitialAd(Action onInterstitialClosed, ResultCallback showAdsResult, const std::string& where,
                            int level);
    void ShowOfferWall(ResultCallback result);

    bool IsRewardedVideoAvailable() const;
    bool IsInterstitialAdsAvailable() const;
    // 1 switches interstitials off for this player, any other value on.
    void SetRemoveInterstitialAds(int flag);
    bool IsRemovedInterstitialAds() const;

    void ShowBanner();
    void HideBanner();
    // What the banner covers on a screen of that size ([x, y, width, height] in screen pixels,
    // origin bottom-left); none while no banner shows.
    std::optional<glm::vec4> BannerCover(engine::ScreenSize screen) const;

    void AdsAppsFlyerOpenEventTracking(const std::string& ad_type);
    void AdsAppsFlyerCompleteEventTracking(const std::string& ad_type);

    // Forwarded to the SDK; true when the application goes to the background.
    void OnApplicationPause(bool paused);

    bool IsShowingAds() const { return _isShowingAds; }

    // What the game asked for, in order ({type, where, level, result}; the result "none, an ad was
    // open" when nothing was reported), plus the manager's flags; for the driver.
    nlohmann::json ToJson() const;

private:
    void OnRewardedOpenEvent();
    void OnRewardedClosed();
    void OnRewardedCompleted(const engine::AdPlacement& placement);
    void OnInterstitialOpenEvent();
    void OnInterstitialClosedEvent();
    void OfferwallShowFailedEvent(const engine::SdkError& error);
    void OnOfferWallAvailableEvent(bool available);

    void Subscribe();
    void Unsubscribe();
    void Report(const ResultCallback& callback, ShowAdsResult result) const;
    void Record(const char* kind, const std::string& where, int level, const char* answer);

    engine::MediationSdk* sdk_;
    engine::AttributionSdk* attribution_;
    engine::PlatformBridge* bridge_;
    engine::Database* database_;

    bool _isFinishVideo = false;
    bool _isShowingAds = false;
    bool _offerWallAvailable = false;
    std::map<std::string, std::string> _offerWallCustomParams;
    Action _onRewardedComplete;
    Action _onInterstitialClosed;

    nlohmann::json requests_ = nlohmann::json::array();
    // Whether this run subscribed the interstitial events (interstitials on at start-up).
    bool interstitialEventsHandled_ = false;
    // One per SDK subscription, run when the object goes.
    std::vector<std::function<void()>> unsubscribers_;
};

}  // namespace ads
