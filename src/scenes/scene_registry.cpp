#include "scenes/scene_registry.h"

#include "platform/core/engine.h"
#include "scenes/level_scene.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("Loading", [](engine::Engine&) {});
    engine.RegisterScene("MainHome", [](engine::Engine&) {});
    RegisterLevelScenes(engine);
}

}  // namespace scenes
