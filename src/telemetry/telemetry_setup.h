#pragma once
// Wiring of the telemetry subsystem into the program.
namespace engine {
class Engine;
class SceneObject;
}

namespace telemetry {

// Creates the NetMonobehavior object; call it while building the first scene.
engine::SceneObject& AddToLoadingScene(engine::Engine& engine);

// The driver's "telemetry" state: online, sessionStarted, connected, queueLength, uri.
void RegisterStateReporter();

}  // namespace telemetry
