#pragma once
// The battle HUD canvas of a level scene: every widget of UIInGameManager, the end-of-level
// panel with the result screen (UIEndGameManager) and the toast.
namespace engine {
class Engine;
}

namespace scenes {

// Builds the HUD canvas, its camera, sound player, panels and toast. Call inside the level's build.
void BuildBattleHud(engine::Engine& e);

// The tap effect template spawned into the "TouchFx" pool.
void RegisterHudTemplates();

}  // namespace scenes
