#pragma once
// The ad-unit description text that the platform class hands the game: units joined by "$$$",
// each unit "index~~~name~~~state~~~config JSON" with state 1 for a unit that can serve now.
#include <string>
#include <vector>

namespace engine {

struct NetworkInstance {
    std::string name;
    bool available = false;
    std::string config;  // JSON text; must not contain either separator
};

std::string FormatMediationInfo(const std::vector<NetworkInstance>& units);

// The simulated network's instances; `filled` is whether that kind of ad is in stock.
std::vector<NetworkInstance> SimulatedRewardedInstances(bool filled);
std::vector<NetworkInstance> SimulatedInterstitialInstances(bool filled);

}  // namespace engine
