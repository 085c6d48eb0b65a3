#pragma once
// Records of the protocol that nothing in the game creates or reads yet.
#include <tuple>

#include "telemetry/fields.h"

namespace telemetry {

struct ExtConfigData {
    static constexpr auto Fields() { return std::tuple{}; }
};

struct ExtEvents {
    static constexpr auto Fields() { return std::tuple{}; }
};

struct ExtClientData {
    static constexpr auto Fields() { return std::tuple{}; }
};

struct ExtServerData {
    bool blacklist = false;
    bool whitelist = false;
    bool reset = false;

    static constexpr auto Fields() {
        using telemetry::Field;
        return std::tuple{Field{"blacklist", &ExtServerData::blacklist}, Field{"whitelist", &ExtServerData::whitelist},
                          Field{"reset", &ExtServerData::reset}};
    }
};

}  // namespace telemetry
