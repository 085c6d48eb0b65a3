#include "battle/rocket_controller.h"

namespace battle {

void RocketController::Awake() {}
void RocketController::OnTriggerEnter(engine::Collider&) {}
void RocketController::EnemyInRadiusTakeDame() {}
engine::Routine RocketController::Explode() { co_return; }
void RocketController::SetBodyShown(bool) {}

}  // namespace battle
