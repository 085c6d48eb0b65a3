#include "battle/canon_bullet_controller.h"

namespace battle {

void CanonBulletController::Awake() {}
void CanonBulletController::OnTriggerEnter(engine::Collider&) {}
void CanonBulletController::EnemyInRadiusTakeDame() {}
engine::Routine CanonBulletController::Explode() { co_return; }
void CanonBulletController::SetBodyShown(bool) {}

}  // namespace battle
