#include "battle/player_controller.h"

#include "platform/anim/animator.h"

namespace battle {

void PlayerController::TakeDamage(int) {}
void PlayerController::AddZombieAttack(engine::SceneObject&) {}
int PlayerController::RemoveZombieAttack(engine::SceneObject&) { return 0; }
int PlayerController::SwitchGun() { return -1; }
int PlayerController::GetBulletDamage() const { return 0; }
float PlayerController::GetRange() const { return range; }
void PlayerController::DeactiveLaser() {}
void PlayerController::Awake() { Singleton::Awake(); }
void PlayerController::Start() {}
void PlayerController::Update() {}
void PlayerController::OnDestroy() {}
PlayerController* PlayerController::Existing() { return Recorded(); }
void PlayerController::ChangeGun(int) {}
engine::SceneObject* PlayerController::ApplyGunRig(const ModelRef&) { return nullptr; }
void PlayerController::ApplyCharacterRig(const ModelRef&) {}
float PlayerController::UpdateTarget() { return distanceToTarget; }
void PlayerController::Shoot() {}
void PlayerController::ShootBullet() {}
void PlayerController::ShootBeam(engine::SceneObject*) {}
engine::Routine PlayerController::WaitForDespawnMuzzleFlash(engine::ObjectRef) { co_return; }
GunData* PlayerController::CurrentGun() { return nullptr; }
const GunData* PlayerController::CurrentGun() const { return nullptr; }
void PlayerController::SetShootAnim(bool) {}

void RegisterPlayerReporter() {}

}  // namespace battle
