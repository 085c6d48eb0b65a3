#include "app/app_pause.h"

#include "ads/iron_source_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/sdk/mediation_sdk.h"
#include "screens/ui_in_game_manager.h"

namespace app {
namespace {

bool FullScreenAdShowing(engine::Engine& e) {
    const std::optional<engine::ShowingAd> ad = engine::MediationSdk::Get(e).CurrentAd();
    return ad && (ad->kind == engine::AdKind::Interstitial || ad->kind == engine::AdKind::RewardedVideo);
}

}  // namespace

bool AppPause::Frame(float seconds) {
    // A show request made between frames (a tool's press) covers the game from this frame on.
    Refresh();
    if (background_) return false;
    if (covered_) {
        // The ad plays in front; the game waits behind it, frozen where the ad found it.
        engine::MediationSdk::Get(engine_).Tick(seconds);
        Refresh();
        return false;
    }
    engine_.Tick(seconds);
    Refresh();
    return true;
}

void AppPause::SetBackground(bool background) {
    // Back from a call or another app, a fight must not run on at once: it waits under its pause
    // panel, which stays open until the player continues.
    if (background && !background_)
        if (screens::UIInGameManager* hud = screens::UIInGameManager::Recorded(engine_)) hud->PauseForInterruption();
    background_ = background;
    Refresh();
}

void AppPause::Refresh() {
    // From the accepted show request on, the ad owns the screen; the app is paused once it opens.
    covered_ = FullScreenAdShowing(engine_);
    ads::IronSourceManager* ads = ads::IronSourceManager::Recorded(engine_);
    const bool adOpen = covered_ && ads && ads->IsShowingAds();
    const bool paused = adOpen || background_;
    if (paused == pausedNow_) return;
    pausedNow_ = paused;
    // The game's sound stops with it: behind an ad, or while the player is elsewhere.
    engine::AudioSystem::Get(engine_).mixer().SetPaused(paused);
    if (ads) {
        ads->OnApplicationPause(paused);
    } else {
        engine::MediationSdk::Get(engine_).OnApplicationPause(paused);
    }
}

}  // namespace app
