#pragma once
// Advertising kinds and outcomes. Their value names travel to the server as written, so they are
// wire vocabulary; the ad manager sits above telemetry and takes them from here.
#include <cstdint>
#include <string>

namespace telemetry {

enum class AdsType : int32_t { RewardedVideo = 0, Interstitial = 1 };

enum class AdsStatus : int32_t { Open = 0, Fail = 1, Success = 2 };

// The value's name, or its decimal number when it has none.
std::string AdsTypeName(AdsType type);
std::string AdsStatusName(AdsStatus status);

}  // namespace telemetry
