#pragma once
// The game's sounds, registered with an engine's clip library as recipes (tones and noise with
// envelopes), each synthesised the first time it is played:
//   effects: "button", "gold", "upgrade", "ak", "shotgun", "laser", "hit", "explode",
//            "zombie_kill", "kill_burst" (a kill bursting), "zombieAttack", "win", "lose"
//   music loops (seamless when looped): "music_home", "music_battle"
namespace engine {
class Engine;
}

namespace screens {

void RegisterGameSounds(engine::Engine& engine);

}  // namespace screens
