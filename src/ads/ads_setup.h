#pragma once
// Wiring of the advertising subsystem into the program.
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace ads {

// Creates the persistent IronSourceManager and AppsFlyerObjectScript objects; call it while
// building the first scene. Objects that already exist (a second visit) are not made again.
void BuildLoadingSceneObjects(engine::Engine& engine);

// The ad manager's requests and flags, or null when it does not exist; for the driver's state.
nlohmann::json ManagerState(engine::Engine& engine);

}  // namespace ads
