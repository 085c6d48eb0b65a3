#include "battle/bullet_controller.h"

#include <glm/geometric.hpp>

#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"

namespace battle {

namespace {
constexpr const char* kBulletPool = "Bullets";
constexpr const char* kFxPool = "FxPool";

ZombieController* ZombieOf(engine::Collider& c) {
    if (auto* z = c.GetComponent<ZombieController>()) return z;
    if (engine::Rigidbody* body = c.attachedRigidbody()) return body->GetComponent<ZombieController>();
    return nullptr;
}
}  // namespace

void BulletController::ChangeBullet() {
    PlayerController* player = PlayerController::Existing(engine());
    if (!player) return;
    damage = player->GetBulletDamage();
    range = player->GetRange();
    player->DeactiveLaser();
}

void BulletController::Hit() {
    engine::SceneObject& self = object();
    const auto& kids = self.children();
    const glm::vec3 at = kids.size() >= 2 ? kids[1]->position() : self.position();
    if (hitFX) engine::Pools::Get(engine()).Spawn(kFxPool, hitFX, at, self.rotation());
    engine::Pools::Get(engine()).Despawn(kBulletPool, &self);
}

void BulletController::OnEnable() {
    isTouch = false;
    // Each flight measures its range from where it was taken out of the pool: measured from its
    // first life, a tap's bullet fired far up the road would be withdrawn the moment it appears.
    startPos = object().position();
}

void BulletController::Start() {
    // Only the first life records these; a reused bullet gets fresh ones from ChangeBullet, and a
    // touch bullet keeps what it last had.
    if (PlayerController* player = PlayerController::Existing(engine())) {
        damage = player->GetBulletDamage();
        range = player->GetRange();
    }
    rb.Reset(GetComponent<engine::Rigidbody>());
}

void BulletController::Update() {
    if (glm::distance(startPos, object().position()) > range)
        engine::Pools::Get(engine()).Despawn(kBulletPool, &object());
}

void BulletController::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& hit = other.object();
    if (hit.CompareTag("Zombie")) {
        ZombieController* zombie = ZombieOf(other);
        if (engine::Rigidbody* body = rb.get()) body->velocity = glm::vec3(0.0f);
        Hit();
        const int dealt = isTouch ? damage / 2 : damage;
        if (zombie) zombie->TakeDame(static_cast<float>(dealt), isTouch ? HitSource::Tap : HitSource::Gun);
    } else if (hit.CompareTag("Obstacle")) {
        engine::Pools::Get(engine()).Despawn(kBulletPool, &object());
    }
}

}  // namespace battle
