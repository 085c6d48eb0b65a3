#pragma once
// What the simulated ad network has and how its simulated viewer behaves. Read from the "ads.*"
// settings at start-up and changed at run time by the automation driver's `ads` command.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/settings.h"

namespace engine {

enum class WatchMode {
    Complete,    // the viewer watches to the end; rewarded videos grant their reward
    CloseEarly,  // the viewer closes halfway; no reward
};

std::string_view WatchModeName(WatchMode mode);
std::optional<WatchMode> ParseWatchMode(std::string_view text);

struct MediationConfig {
    bool rewarded = true;      // rewarded videos available
    bool interstitial = true;  // interstitial loads are filled
    bool offerwall = false;    // offer wall available
    WatchMode watch = WatchMode::Complete;
    float seconds = 3.0f;                  // length of one ad  [Limit: >= 0] [Units: s]
    float interstitialLoadSeconds = 0.5f;  // load request to ready or failure  [Limit: >= 0] [Units: s]

    // Keys "ads.rewarded", "ads.interstitial", "ads.offerwall", "ads.watch", "ads.seconds",
    // "ads.interstitialLoadSeconds". A bad value is logged and the default kept.
    static MediationConfig FromSettings(const Settings& settings);
};

// A run-time change: only the fields given change.
struct MediationChange {
    std::optional<bool> rewarded = std::nullopt;
    std::optional<bool> interstitial = std::nullopt;
    std::optional<bool> offerwall = std::nullopt;
    std::optional<WatchMode> watch = std::nullopt;
    std::optional<float> seconds = std::nullopt;

    // From the driver's `ads` command object (other members, such as "cmd", are ignored).
    // On a bad field returns none with `error` naming it.
    static std::optional<MediationChange> FromJson(const nlohmann::json& command, std::string& error);

    void ApplyTo(MediationConfig& config) const;
};

}  // namespace engine
