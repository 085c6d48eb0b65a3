#pragma once
// The gunner of a level scene and the templates his shots spawn.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

// The "Player" object tagged "Player": PlayerController, the gunner's skeleton, the model
// parents, the fire point and the beam parts (hidden). Call inside the level's build.
engine::SceneObject& BuildPlayer(engine::Engine& e);

// "Prefabs/Bullet/Bullet", "Prefabs/Fx/MuzzleFlash" and "Prefabs/Fx/HitFx".
void RegisterProjectileTemplates(engine::Engine& e);

}  // namespace scenes
