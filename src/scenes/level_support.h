#pragma once
// The two support weapons of a level scene: the cannon pair and the air strike plane.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

struct SupportWeapons {
    engine::SceneObject* canon1 = nullptr;
    engine::SceneObject* canon2 = nullptr;
    engine::SceneObject* airCraft = nullptr;
};

// Both cannons (CanonController, disabled) and the aircraft (AirCraftController disabled, as
// the battle flow expects). Call inside the level's build.
SupportWeapons BuildSupportWeapons(engine::Engine& e);

// The cannon shells, the cannon flash and the rocket templates.
void RegisterSupportTemplates();

}  // namespace scenes
