#include "scenes/level_scene.h"

#include <string>

#include "platform/core/engine.h"

namespace scenes {

void RegisterLevelScenes(engine::Engine& e) {
    for (int i = 1; i <= 4; ++i) e.RegisterScene("Level_" + std::to_string(i), [](engine::Engine&) {});
}

}  // namespace scenes
