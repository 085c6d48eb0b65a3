#pragma once
// The battle HUD canvas of a level scene: every widget of UIInGameManager, the end-of-level
// panel with the result screen (UIEndGameManager), the tutorials, the sound player and the toast.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

// Resource path of the tap effect spawned into the "TouchFx" pool.
inline constexpr const char* kTouchFxTemplate = "Prefabs/UI/TouchFx";

// Builds the HUD canvas, its sound player, panels and toast. Call inside the level's build.
void BuildBattleHud(engine::Engine& e);

// The tap effect template spawned into the "TouchFx" pool, and the HUD's sprites.
void RegisterHudTemplates(engine::Engine& e);

}  // namespace scenes
