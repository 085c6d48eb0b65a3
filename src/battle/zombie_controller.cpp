#include "battle/zombie_controller.h"

#include "battle/zombie_agent.h"
#include "platform/anim/animator.h"

namespace battle {

void ZombieController::TakeDame(float) {}
void ZombieController::UpgradeZombie(int) {}
void ZombieController::OnEnable() {}
void ZombieController::OnCollisionEnter(const engine::Collision&) {}
engine::Routine ZombieController::DelayPlayerTakeDame() { co_return; }

}  // namespace battle
