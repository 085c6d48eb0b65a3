#include "ads/iron_source_manager.h"

#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/platform_bridge.h"
#include "platform/store/database.h"

IronSourceManager::IronSourceManager()
    : IronSourceManager(engine::MediationSdk::Global(), engine::AttributionSdk::Global(),
                        engine::PlatformBridge::Global(), engine::Database::Global()) {}

IronSourceManager::IronSourceManager(engine::MediationSdk& sdk, engine::AttributionSdk& attribution,
                                     engine::PlatformBridge& bridge, engine::Database& database)
    : sdk_(&sdk), attribution_(&attribution), bridge_(&bridge), database_(&database) {}

void IronSourceManager::Awake() { ZSDK_PersistentSingleton::Awake(); }
void IronSourceManager::Start() {}
void IronSourceManager::OnDestroy() {}
void IronSourceManager::ShowRewardedAds(Action, ResultCallback, const std::string&, int, bool) {}
void IronSourceManager::ShowInterstitialAd(Action, ResultCallback, const std::string&, int) {}
void IronSourceManager::ShowOfferWall(ResultCallback) {}
bool IronSourceManager::IsRewardedVideoAvailable() const { return false; }
bool IronSourceManager::IsInterstitialAdsAvailable() const { return false; }
void IronSourceManager::SetRemoveInterstitialAds(int) {}
bool IronSourceManager::IsRemovedInterstitialAds() const { return false; }
void IronSourceManager::ShowBanner() {}
void IronSourceManager::HideBanner() {}
void IronSourceManager::AdsAppsFlyerOpenEventTracking(const std::string&) {}
void IronSourceManager::AdsAppsFlyerCompleteEventTracking(const std::string&) {}
void IronSourceManager::OnApplicationPause(bool) {}
void IronSourceManager::OnRewardedOpenEvent() {}
void IronSourceManager::OnRewardedClosed() {}
void IronSourceManager::OnRewardedCompleted(const engine::AdPlacement&) {}
void IronSourceManager::OnInterstitialOpenEvent() {}
void IronSourceManager::OnInterstitialClosedEvent() {}
void IronSourceManager::OfferwallShowFailedEvent(const engine::SdkError&) {}
void IronSourceManager::OnOfferWallAvailableEvent(bool) {}
void IronSourceManager::Subscribe() {}
void IronSourceManager::Unsubscribe() {}
