#include "battle/canon_controller.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

constexpr float kGravity = 9.8f;    // the arc is aimed for this, whatever the world uses
constexpr float kShortfall = 2.0f;  // shells land this far before the target
constexpr float kFlashSeconds = 0.5f;
const glm::vec3 kFlashOffset{0.0f, 1.25f, -1.0f};

}  // namespace

void CanonController::Start() {
    // World axes on purpose: the flash stays put while the barrel turns.
    flashPos = object().position() + kFlashOffset;
}

void CanonController::Update() {
    UpdateTarget();
    engine::SceneObject* aim = target.get();
    if (!aim) return;
    TurnToTarget(*aim);
    Shoot();
}

void CanonController::UpdateTarget() {
    const glm::vec3 here = object().position();
    engine::SceneObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    engine().FindObjectsWithTag(zombieTag, zombies_);
    for (engine::SceneObject* zombie : zombies_) {
        const float d = glm::distance(here, zombie->position());
        if (d > kMinDistance && d < bestDistance) {
            best = zombie;
            bestDistance = d;
        }
    }
    target.Reset(best && bestDistance <= range ? best : nullptr);
}

void CanonController::TurnToTarget(const engine::SceneObject& aim) {
    const glm::vec3 to = aim.position() - object().position();
    // Heading only: the barrel never tilts, the arc comes from the launch velocity.
    const float heading = std::atan2(to.x, to.z);
    object().SetRotation(glm::angleAxis(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void CanonController::Shoot() {
    engine::SceneObject* aim = target.get();
    engine::SceneObject* muzzle = firePoint.get();
    if (fireCountDown <= 0.0f && aim && muzzle) {
        engine::SceneObject* shell =
            engine::Pools::Get(engine()).Spawn("Bullets", canonBullet, muzzle->position(), muzzle->rotation());
        StartRoutine(spawnCanonFlash());
        if (shell) {
            const glm::vec3 from = shell->position();
            const glm::vec3 at = aim->position();
            const float d = std::sqrt((at.x - from.x) * (at.x - from.x) + (at.z - from.z) * (at.z - from.z));
            // A target nearer than the shortfall would give the root of a negative number.
            const float s = std::sqrt(std::max(d - kShortfall, 0.0f) * kGravity);
            const float c = s / 1.4142135f;
            if (auto* body = shell->GetComponent<engine::Rigidbody>())
                body->velocity = object().forward() * c + object().up() * c;
        }
        fireCountDown = 1.0f / fireRate;
    }
    fireCountDown -= engine().time().deltaTime;
}

engine::Routine CanonController::spawnCanonFlash() {
    engine::ObjectRef flash(engine::Pools::Get(engine()).Spawn("FxPool", canonFlash, flashPos, canonFlashRotation));
    co_await engine::Seconds(kFlashSeconds);
    // Only our own flash, still out: a scene change or another owner may have taken it back.
    if (engine::SceneObject* f = flash.get(); f && engine::Pools::Get(engine()).IsSpawned(f))
        engine::Pools::Get(engine()).Despawn("FxPool", f);
}

}  // namespace battle
