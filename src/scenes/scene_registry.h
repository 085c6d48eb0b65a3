#pragma once
namespace engine {
class Engine;
}

namespace scenes {
// "Loading", "MainHome" and "Level_1" to "Level_4".
void RegisterScenes(engine::Engine& engine);
}  // namespace scenes
