#include "scenes/scene_registry.h"

#include "platform/core/engine.h"
#include "scenes/game_setup.h"
#include "scenes/home_scene.h"
#include "scenes/level_scene.h"
#include "scenes/loading_scene.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kFirstScene, BuildLoadingScene);
    engine.RegisterScene("MainHome", BuildHomeScene);
    RegisterLevelScenes(engine);
}

}  // namespace scenes
