#include "battle/ground_blast.h"

#include "battle/zombie_controller.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/pool/pools.h"

namespace battle {

namespace {

struct BlastHookSlot {
    GroundBlast::BlastHook hook;
};

}  // namespace

GroundBlast::BlastHook& GroundBlast::OnBlast(engine::Engine& e) {
    return e.State<BlastHookSlot>().hook;
}
namespace {

constexpr float kExplodeSeconds = 1.0f;

}  // namespace

void DamageZombiesInRadius(engine::Engine& e, const glm::vec3& center, float radius, int damage,
                           const std::string& zombieTag, HitSource source) {
    // Listed before the first hit: a zombie that dies here leaves the active set mid-walk.
    for (engine::SceneObject* zombie : e.FindObjectsWithTag(zombieTag)) {
        if (glm::distance(center, zombie->position()) >= radius) continue;
        if (auto* controller = zombie->GetComponent<ZombieController>())
            controller->TakeDame(static_cast<float>(damage), source);
    }
}

void GroundBlast::Awake() {
    rb.Reset(GetComponent<engine::Rigidbody>());
}

void GroundBlast::OnEnable() {
    // An explosion cut short (taken back early) must not leave the next flight hollow.
    if (_bodyHidden) SetBodyShown(true);
}

void GroundBlast::OnTriggerEnter(engine::Collider& other) {
    if (!other.object().CompareTag("Ground")) return;
    EnemyInRadiusTakeDame();
    StartRoutine(Explode());
}

void GroundBlast::EnemyInRadiusTakeDame() {
    DamageZombiesInRadius(engine(), object().position(), radius, damage, zombieTag, source);
}

engine::Routine GroundBlast::Explode() {
    if (engine::Rigidbody* body = rb.get()) {
        body->velocity = glm::vec3(0.0f);
        // Held where it hit: left to gravity, the blast would sink through the trigger-only
        // ground and the projectile would come back from the pool already falling.
        _gravityBeforeBlast = body->useGravity;
        body->useGravity = false;
    }
    if (engine::ParticleEffect* fx = explodeFX.get()) {
        fx->object().SetActive(true);
        fx->Play();
    }
    OnExploding();
    if (const BlastHook& hook = OnBlast(engine())) hook(engine(), object().position());
    SetBodyShown(false);

    co_await engine::Seconds(kExplodeSeconds);

    if (engine::ParticleEffect* fx = explodeFX.get()) fx->object().SetActive(false);
    SetBodyShown(true);
    engine::Pools::Get(engine()).Despawn("Bullets", &object());
}

void GroundBlast::ShowBody(bool shown) {
    if (auto* mesh = GetComponent<engine::SkinnedMesh>()) mesh->SetEnabled(shown);
    if (auto* collider = GetComponent<engine::SphereCollider>()) collider->SetEnabled(shown);
}

void GroundBlast::SetBodyShown(bool shown) {
    ShowBody(shown);
    if (engine::Rigidbody* body = rb.get(); body && shown) {
        body->useGravity = _gravityBeforeBlast;
        body->velocity = glm::vec3(0.0f);
    }
    _bodyHidden = !shown;
}

}  // namespace battle
