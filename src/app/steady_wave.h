#pragma once
// The frame-rate figure's wave, the same in the window benchmark and the browser page.

namespace engine {
class Engine;
}

namespace app {

// `count` zombies of every kind from the level's pool, spread along the road of the level in play;
// they neither die nor kill, so the crowd stays the same for the whole run. False outside a level.
bool SpawnSteadyWave(engine::Engine& e, int count);

}  // namespace app
