#include "battle/canon_bullet_controller.h"

#include "battle/battle_hud.h"
#include "battle/in_game_sound.h"
#include "battle/zombie_controller.h"
#include "data/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

constexpr float kExplodeSeconds = 1.0f;

template <class T>
void SetComponentEnabled(engine::SceneObject& o, bool enabled) {
    if (T* c = o.GetComponent<T>()) c->SetEnabled(enabled);
}

}  // namespace

void DamageZombiesInRadius(engine::Engine& e, const glm::vec3& center, float radius, int damage,
                           const std::string& zombieTag) {
    // Listed before the first hit: a zombie that dies here leaves the active set mid-walk.
    for (engine::SceneObject* zombie : e.FindObjectsWithTag(zombieTag)) {
        if (glm::distance(center, zombie->position()) >= radius) continue;
        if (auto* controller = zombie->GetComponent<ZombieController>())
            controller->TakeDame(static_cast<float>(damage));
    }
}

void CanonBulletController::Awake() { rb.Reset(GetComponent<engine::Rigidbody>()); }

void CanonBulletController::OnEnable() {
    // An explosion cut short (the shell taken back early) must not leave the next shell hollow.
    if (_bodyHidden) SetBodyShown(true);
}

void CanonBulletController::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag("Ground")) return;
    EnemyInRadiusTakeDame();
    StartRoutine(Explode());
}

void CanonBulletController::EnemyInRadiusTakeDame() {
    DamageZombiesInRadius(engine(), object().position(), radius, damage, zombieTag);
}

engine::Routine CanonBulletController::Explode() {
    if (engine::Rigidbody* body = rb.get()) {
        body->velocity = glm::vec3(0.0f);
        // Held where it hit: left to gravity, the blast would sink through the trigger-only
        // ground and the shell would come back from the pool already falling.
        _gravityBeforeBlast = body->useGravity;
        body->useGravity = false;
    }
    if (engine::ParticleEffect* fx = explodeFX.get()) {
        fx->object().SetActive(true);
        fx->Play();
    }
    if (BattleHud* hud = BattleHud::Instance())
        if (InGameSound* sound = hud->soundManager()) sound->SoundExplode();
    SetBodyShown(false);

    co_await engine::Seconds(kExplodeSeconds);

    if (engine::ParticleEffect* fx = explodeFX.get()) fx->object().SetActive(false);
    SetBodyShown(true);
    engine::Pools::Get().Despawn("Bullets", &object());
}

void CanonBulletController::SetBodyShown(bool shown) {
    engine::SceneObject& o = object();
    if (o.CompareTag("Canon Bullet")) {
        SetComponentEnabled<SkinnedMesh>(o, shown);
        SetComponentEnabled<engine::SphereCollider>(o, shown);
    } else if (o.CompareTag("Rocket")) {
        if (!o.children().empty()) o.children().front()->SetActive(shown);
        SetComponentEnabled<engine::CapsuleCollider>(o, shown);
    }
    if (engine::Rigidbody* body = rb.get()) {
        if (shown) {
            body->useGravity = _gravityBeforeBlast;
            body->velocity = glm::vec3(0.0f);
        }
    }
    _bodyHidden = !shown;
}

}  // namespace battle
