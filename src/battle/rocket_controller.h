#pragma once
// A rocket of the air strike: falls under gravity and on touching the ground deals `damage` to
// every zombie within `radius`, then plays its explosion and goes back to the "Bullets" pool.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Rigidbody;
class ParticleEffect;
}  // namespace engine

namespace battle {

class RocketController : public engine::Component {
public:
    float radius = 5.0f;  // set again when the rocket wakes [Units: world units]
    int damage = 100;     // set again when the rocket wakes
    std::string zombieTag = "Zombie";
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::ParticleEffect> explodeFX;  // a part of the rocket, hidden until it explodes

    void EnemyInRadiusTakeDame();
    engine::Routine Explode();

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    std::string TypeName() const override { return "RocketController"; }

private:
    void SetBodyShown(bool shown);

    bool _bodyHidden = false;  // between the blast and the return to the pool
    bool _gravityBeforeBlast = true;
};

}  // namespace battle
