#pragma once
// What a show request answers at once. AdsType and AdsStatus travel to the server, so the
// telemetry library owns them; they are re-exported here for the screens.
#include <cstdint>

#include "telemetry/ads_enums.h"

namespace ads {

enum class ShowAdsResult : int32_t {
    OfferWallNotAvailable = 0,
    AdsNotAvailable = 1,
    RemovedInterstitial = 2,
    Success = 3
};

}  // namespace ads
