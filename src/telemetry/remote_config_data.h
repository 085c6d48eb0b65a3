#pragma once
// Tunable values the server may change without an update; new values are new fields here.
#include <tuple>

#include "telemetry/fields.h"

namespace telemetry {

struct RemoteConfigData {
    float coinUpdateLevelBase = 0.0f;

    static constexpr auto Fields() {
        return std::tuple{telemetry::Field{"coinUpdateLevelBase", &RemoteConfigData::coinUpdateLevelBase}};
    }
};

}  // namespace telemetry
