/*
 * Ties scene names to their builder functions. The loading and home builders are passed on without
 * being called, so registering builds neither of those scenes.
 */
#include "scenes/scene_registry.h"

#include "platform/core/engine.h"
#include "scenes/game_setup.h"
#include "scenes/home_scene.h"
#include "scenes/level_scene.h"
#include "scenes/loading_scene.h"
#include "screens/showcase_animator.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
    engine.RegisterScene(kFirstScene, BuildLoadingScene);
    screens::RegisterShowcaseAnimator(engine);
    engine.RegisterScene("MainHome", BuildHomeScene);
    RegisterLevelScenes(engine);
}

}  // namespace scenes
