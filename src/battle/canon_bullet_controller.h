#pragma once
// A cannon shell: flies under physics, passes zombies, and on touching the ground damages every
// zombie within `radius` and plays its explosion before going back to the "Bullets" pool.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Rigidbody;
class ParticleEffect;
}  // namespace engine

namespace battle {

// TakeDame(damage) on every active zombie tagged `zombieTag` strictly closer than `radius` to
// `center`, once each, in the engine's order. Shared by the shells and the rockets.
void DamageZombiesInRadius(engine::Engine& e, const glm::vec3& center, float radius, int damage,
                           const std::string& zombieTag);

class CanonBulletController : public engine::Component {
public:
    float radius = 0.0f;  // blast radius [Units: world units]
    int damage = 0;       // to each zombie in the blast
    std::string zombieTag = "Zombie";
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::ParticleEffect> explodeFX;  // a part of the shell, hidden until it explodes

    void EnemyInRadiusTakeDame();
    engine::Routine Explode();

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    std::string TypeName() const override { return "CanonBulletController"; }

private:
    void SetBodyShown(bool shown);

    bool _bodyHidden = false;  // between the blast and the return to the pool
    bool _gravityBeforeBlast = true;
};

}  // namespace battle
