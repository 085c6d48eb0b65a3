#pragma once
// A cannon shell: flies under physics, passes zombies, and on touching the ground damages every
// zombie within `radius` and plays its explosion before going back to the "Bullets" pool.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Rigidbody;
class ParticleEffect;
}  // namespace engine

namespace battle {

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
    void OnTriggerEnter(engine::Collider& other) override;
    std::string TypeName() const override { return "CanonBulletController"; }

private:
    void SetBodyShown(bool shown);
};

}  // namespace battle
