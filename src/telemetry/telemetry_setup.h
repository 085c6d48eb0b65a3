#pragma once
// Wiring of the telemetry subsystem into the program.
namespace engine {
class Engine;
}

namespace telemetry {

// Creates the persistent NetMonobehavior object, which opens the connection when it starts, and
// registers the driver's "telemetry" state. Call it while building the first scene.
void BuildLoadingSceneObjects(engine::Engine& engine);

// The driver's "telemetry" state: online, sessionStarted, connected, queueLength, uri.
void RegisterStateReporter(engine::Engine& engine);

}  // namespace telemetry
