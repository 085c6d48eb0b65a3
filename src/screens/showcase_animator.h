#pragma once
// The home screen's showcase model: bool "idle_2" (idle <-> idle2), bool "isLook" (either idle ->
// look and back), as HomePlayerControler sets them.
namespace engine {
class Engine;
}

namespace screens {

void RegisterShowcaseAnimator(engine::Engine& engine);

}  // namespace screens
