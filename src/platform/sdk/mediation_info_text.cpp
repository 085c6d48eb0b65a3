/*
 * Joins ad units into one text and supplies two fixed unit lists, in which `filled` sets the state
 * of the units that have stock.
 */
#include "platform/sdk/internal/mediation_info_text.h"

namespace engine {

namespace {

// A bidding instance names no unit id of its own: its ids sit in the controller's instance map.
const char* const kBiddingConfig =
    R"({"controllerConfig":{"instancesMap":{)"
    R"("rewardedVideo":[{"demandGroupName":"bidding","instances":["qb-rv-01","qb-rv-02"]}],)"
    R"("interstitial":[{"demandGroupName":"bidding","instances":["qb-is-01"]}]}}})";

}  // namespace

// The index is the place in the list, and an empty list gives an empty text. Units A (available)
// and B (not), both with config {}, give 0~~~A~~~1~~~{}$$$1~~~B~~~0~~~{}.
std::string FormatMediationInfo(const std::vector<NetworkInstance>& units) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        if (i > 0) text += "$$$";
        text += std::to_string(i) + "~~~" + units[i].name + "~~~" + (units[i].available ? "1" : "0") + "~~~" +
                units[i].config;
    }
    return text;
}

// Quillbid stays at state 0 here even when `filled` is true.
std::vector<NetworkInstance> SimulatedRewardedInstances(bool filled) {
    return {
        {"Brightcast", filled, R"({"placementId":"bc-rv-4410","appId":"bc-7731"})"},
        {"Tallymob", filled, R"({"adUnitId":"tm/rv/20931"})"},
        {"Quillbid", false, kBiddingConfig},
    };
}

// Here Quillbid follows `filled`, and Lumenads is the unit without stock.
std::vector<NetworkInstance> SimulatedInterstitialInstances(bool filled) {
    return {
        {"Quillbid", filled, kBiddingConfig},
        {"Brightcast", filled, R"({"zoneId":"bc-is-8802"})"},
        {"Lumenads", false, R"({"unitId":"lm-is-330"})"},
    };
}

}  // namespace engine
