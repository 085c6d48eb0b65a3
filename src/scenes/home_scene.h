#pragma once
// The home scene "MainHome": the home screen with its three tabs, the settings popup, the video
// gold offer, the daily login popup, the tutorial hints, the notice and the showcase character
// on its own skeleton with the gun and character pools.
namespace engine {
class Engine;
}

namespace scenes {

// Uses the loaded content (Content::Get(engine)) for the wave table, skin prices and daily gold.
void BuildHomeScene(engine::Engine& e);

}  // namespace scenes
