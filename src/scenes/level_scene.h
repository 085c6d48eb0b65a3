#pragma once
// The four level scenes "Level_1".."Level_4": four looks of the same road with the battle wired in.
namespace engine {
class Engine;
}

namespace scenes {

// Registers "Level_1".."Level_4" and every template the battle spawns.
void RegisterLevelScenes(engine::Engine& e);

}  // namespace scenes
