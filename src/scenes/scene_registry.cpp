#include "scenes/scene_registry.h"

#include "platform/core/engine.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene("Loading", [](engine::Engine&) {});
    engine.RegisterScene("MainHome", [](engine::Engine&) {});
    for (int i = 1; i <= 4; ++i) engine.RegisterScene("Level_" + std::to_string(i), [](engine::Engine&) {});
}

}  // namespace scenes
