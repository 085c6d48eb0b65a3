#pragma once
// The loading scene, the first scene of the game: the gun and character catalogues (which
// survive every scene load), the start-up controller and the loading bar.
//
// The publisher SDK's persistent objects belong here too; their libraries add them with
// RegisterLoadingSceneExtra, and each extra is built, in registration order, after the
// catalogues and before the controller and the canvas.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

using LoadingSceneExtra = std::function<void(engine::Engine&)>;

// Registering a name again replaces its builder.
void RegisterLoadingSceneExtra(engine::Engine& e, const std::string& name, LoadingSceneExtra build);
void ClearLoadingSceneExtras(engine::Engine& e);

// Work the next scene would otherwise do in its first frame, done while the bar fills instead:
// one task a frame, in the order added, after the home sounds.
void AddLoadingBarTask(engine::Engine& e, LoadingSceneExtra task);

// Uses the loaded content (Content::Get(engine)); loads the built-in folder if none was loaded yet.
void BuildLoadingScene(engine::Engine& engine);

}  // namespace scenes
