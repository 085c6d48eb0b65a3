#include "battle/bullet_controller.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace battle {

void BulletController::ChangeBullet() {}
void BulletController::Hit() {}
void BulletController::OnEnable() { isTouch = false; }
void BulletController::Start() {}
void BulletController::Update() {}
void BulletController::OnTriggerEnter(engine::Collider&) {}

}  // namespace battle
