#pragma once
// Which ad network unit is serving, as the platform's mediation-info class describes it. The
// class hands over one text: units joined by "$$$", each unit "index~~~name~~~state~~~config JSON"
// (state 1 = can serve now). Nothing is cached: every call crosses the bridge and parses again.
// No failure leaves these operations; they log an error line and answer none. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/sdk/platform_bridge.h"

namespace ads {

// One ad unit.
struct AdsInformation {
    std::string Name;
    bool Available = false;
    std::string Id;
    std::string Detail;  // the unit's JSON configuration, unchanged

    AdsInformation() = default;
    // `state` 1 means available; any other value does not.
    AdsInformation(std::string name, int state, std::string id, std::string detail);

    std::string ToString() const;  // "Name;True;Id"
};

// The JSON configuration of one unit; members absent (or null) stay none.
struct IS_instancesConfig {
    std::optional<std::string> demandGroupName;
    // An element given as null stays none.
    std::optional<std::vector<std::optional<std::string>>> instances;
};

struct IS_instancesMap {
    std::optional<std::vector<IS_instancesConfig>> rewardedVideo;
    std::optional<std::vector<IS_instancesConfig>> interstitial;
};

struct IS_controllerConfig {
    std::optional<IS_instancesMap> instancesMap;
};

struct AdsInfoJsonObject {
    std::optional<std::string> placementId;
    std::optional<std::string> PlacementId;  // member names are case-sensitive
    std::optional<std::string> adUnitId;
    std::optional<std::string> zoneId;
    std::optional<std::string> unitId;
    std::optional<IS_controllerConfig> controllerConfig;

    // Throws (nlohmann::json::exception or std::invalid_argument) on text that is not JSON, a
    // value that is not an object, or a member of the wrong type. Unknown members are ignored.
    static AdsInfoJsonObject Parse(const std::string& text);
    static AdsInfoJsonObject FromJson(const nlohmann::json& json);
};

class MediationInfo {
public:
    static constexpr const char* kPlatformClass = "zephra.mediationinfo.AdsInformation";

    MediationInfo() = delete;

    // The raw texts, or none (with a "MediationInfo: " error line) when the platform has no such
    // class or the call fails.
    static std::optional<std::string> GetAdsInformationString(const engine::PlatformBridge& bridge);
    static std::optional<std::string> GetInterstitialInformationString(const engine::PlatformBridge& bridge);

    // Every well-formed unit in the text's order (malformed ones are skipped with an error line);
    // none when there is no text or it is empty.
    static std::optional<std::vector<AdsInformation>> GetAdsInformation(const engine::PlatformBridge& bridge);
    static std::optional<std::vector<AdsInformation>> GetInterstitialInformation(const engine::PlatformBridge& bridge);

    // The first unit that can serve now, or none.
    static std::optional<AdsInformation> GetAvailableAdsInformation(const engine::PlatformBridge& bridge);
    static std::optional<AdsInformation> GetAvailableInterstitialInformation(const engine::PlatformBridge& bridge);

    enum class Group { RewardedVideo, Interstitial };
    // Parses an information text; `group` picks the instance list used for units without an
    // identifier of their own. Failures name themselves after `logPrefix`.
    static std::optional<std::vector<AdsInformation>> ParseInformation(const std::optional<std::string>& text,
                                                                       Group group, const std::string& logPrefix);
};

}  // namespace ads
