#include "battle/laser_controller.h"

#include "platform/physics/collider.h"

namespace battle {

void LaserController::ChangeBullet() {}
void LaserController::Start() {}
void LaserController::OnTriggerStay(engine::Collider&) {}

}  // namespace battle
