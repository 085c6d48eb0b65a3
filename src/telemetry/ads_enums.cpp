/*
 * Turns ad kinds and outcomes into the exact text the server expects, so changing a literal
 * changes the protocol.
 */
#include "telemetry/ads_enums.h"

namespace telemetry {

std::string AdsTypeName(AdsType type) {
    switch (type) {
        case AdsType::RewardedVideo:
            return "RewardedVideo";
        case AdsType::Interstitial:
            return "Interstitial";
    }
    // Reached only by a number cast to the enum without a matching enumerator: 7 becomes "7".
    return std::to_string(static_cast<int32_t>(type));
}

std::string AdsStatusName(AdsStatus status) {
    switch (status) {
        case AdsStatus::Open:
            return "Open";
        case AdsStatus::Fail:
            return "Fail";
        case AdsStatus::Success:
            return "Success";
    }
    return std::to_string(static_cast<int32_t>(status));
}

}  // namespace telemetry
