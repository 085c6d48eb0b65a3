#pragma once
// The frame-rate figure's wave, the same in the window benchmark and the browser page.
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// `count` zombies of every kind from the level's pool, spread along the road of the level in play;
// they neither die nor kill, so the crowd stays the same for the whole run. False outside a level.
bool SpawnSteadyWave(engine::Engine& e, int count);

// Both supports switched on again wherever their period has ended, so every frame has shells and
// rockets in the air. False outside a level.
bool KeepSupportsFiring(engine::Engine& e);

// The figure of the game's own cost: from the home screen into Level_1, `count` steady zombies,
// 60 frames to warm up, then `frames` ticks of 1/60 s with both supports firing and nothing
// drawn; all of it played once untimed first, so the code has run before it is timed. Each tick's
// time [Units: ms] in order; empty if the level could not be set up.
std::vector<double> TimeSteadyTicks(engine::Engine& engine, int count, int frames);

}  // namespace app
