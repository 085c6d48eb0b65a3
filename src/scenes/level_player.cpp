#include "scenes/level_player.h"

#include "platform/core/engine.h"

namespace scenes {

engine::SceneObject& BuildPlayer(engine::Engine& e) {
    engine::SceneObject& player = e.CreateObject("Player");
    player.SetTag("Player");
    return player;
}

void RegisterProjectileTemplates() {}

}  // namespace scenes
