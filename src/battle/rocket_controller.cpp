#include "battle/rocket_controller.h"

#include "battle/canon_bullet_controller.h"
#include "data/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

constexpr float kExplodeSeconds = 1.0f;
constexpr float kRadius = 5.0f;
constexpr int kDamage = 100;

}  // namespace

void RocketController::Awake() {
    rb.Reset(GetComponent<engine::Rigidbody>());
    radius = kRadius;
    damage = kDamage;
}

void RocketController::OnEnable() {
    // An explosion cut short (the rocket taken back early) must not leave the next one hollow.
    if (_bodyHidden) SetBodyShown(true);
}

void RocketController::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag("Ground")) return;
    EnemyInRadiusTakeDame();
    StartRoutine(Explode());
}

void RocketController::EnemyInRadiusTakeDame() {
    DamageZombiesInRadius(engine(), object().position(), radius, damage, zombieTag);
}

engine::Routine RocketController::Explode() {
    if (engine::Rigidbody* body = rb.get()) {
        body->velocity = glm::vec3(0.0f);
        // Held where it hit, so the blast does not sink through the ground and the rocket does
        // not come back from the pool already falling.
        _gravityBeforeBlast = body->useGravity;
        body->useGravity = false;
    }
    if (engine::ParticleEffect* fx = explodeFX.get()) {
        fx->object().SetActive(true);
        fx->Play();
    }
    SetBodyShown(false);

    co_await engine::Seconds(kExplodeSeconds);

    if (engine::ParticleEffect* fx = explodeFX.get()) fx->object().SetActive(false);
    SetBodyShown(true);
    engine::Pools::Get().Despawn("Bullets", &object());
}

void RocketController::SetBodyShown(bool shown) {
    if (auto* mesh = GetComponent<SkinnedMesh>()) mesh->SetEnabled(shown);
    if (auto* collider = GetComponent<engine::SphereCollider>()) collider->SetEnabled(shown);
    if (engine::Rigidbody* body = rb.get(); body && shown) {
        body->useGravity = _gravityBeforeBlast;
        body->velocity = glm::vec3(0.0f);
    }
    _bodyHidden = !shown;
}

}  // namespace battle
