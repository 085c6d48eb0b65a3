#include "battle/canon_controller.h"

namespace battle {

void CanonController::Start() {}
void CanonController::Update() {}
void CanonController::UpdateTarget() {}
void CanonController::Shoot() {}
engine::Routine CanonController::spawnCanonFlash() { co_return; }
void CanonController::TurnToTarget(const engine::SceneObject&) {}

}  // namespace battle
