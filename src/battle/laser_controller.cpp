/*
 * Turns trigger contacts of the beam into damage: a collider tagged as a zombie gets the impact
 * effect placed on it, and its controller takes a tenth of the stored damage. That damage comes
 * from the gunner, read in Start and again by ChangeBullet, which also hides the beam.
 */
#include "battle/laser_controller.h"

#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace battle {

namespace {
ZombieController* ZombieOf(engine::Collider& c) {
    // The collider may sit on a child object, so the object of its rigidbody is tried second.
    if (auto* z = c.GetComponent<ZombieController>()) return z;
    if (engine::Rigidbody* body = c.attachedRigidbody()) return body->GetComponent<ZombieController>();
    return nullptr;
}
}  // namespace

void LaserController::ChangeBullet() {
    PlayerController* player = PlayerController::Existing(engine());
    if (!player) return;
    damage = player->GetBulletDamage();
    player->DeactiveLaser();
}

void LaserController::Start() {
    // Taken once: the beam's damage and origin stay those of the first beam shown this level.
    if (PlayerController* player = PlayerController::Existing(engine())) damage = player->GetBulletDamage();
    startPos = object().position();
}

void LaserController::OnTriggerStay(engine::Collider& other) {
    if (!other.object().CompareTag("Zombie")) return;
    ZombieController* zombie = ZombieOf(other);
    // The point of the collider nearest the beam's origin stands in for the contact point.
    const glm::vec3 p = other.ClosestPoint(startPos);
    if (engine::SceneObject* impact = hitFX.get()) {
        impact->SetActive(true);
        impact->SetPosition({p.x + 0.2f, p.y, p.z});
    }
    // Runs per physics step, so the share is small: damage 25 takes 2.5 per step.
    if (zombie) zombie->TakeDame(static_cast<float>(damage) / 10.0f);
}

}  // namespace battle
