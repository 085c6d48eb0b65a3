#pragma once
// The persistent object of the first scene that opens the telemetry connection once, when the
// game starts, and refreshes the stored advertising identifier.
#include <string>

#include "data/singleton.h"

namespace telemetry {

class NetMonobehavior : public data::ZSDK_PersistentSingleton<NetMonobehavior> {
public:
    std::string uri;  // scene setting "NetMonobehavior.uri"

    NetMonobehavior();

    void Start() override;
    // Commits the client's preferences that waited for their turn (telemetry/persist.h).
    void Update() override;
    void OnDestroy() override;
};

}  // namespace telemetry
