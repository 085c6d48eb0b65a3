#pragma once
// What cannon shells and air-strike rockets share: on touching the ground, damage every zombie
// within `radius`, play the explosion for a second with the body hidden, then go back to the
// "Bullets" pool.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "battle/zombie_controller.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Engine;
class Rigidbody;
class ParticleEffect;
}  // namespace engine

namespace battle {

// TakeDame(damage) on every active zombie tagged `zombieTag` strictly closer than `radius` to
// `center`, once each, in the engine's order.
void DamageZombiesInRadius(engine::Engine& e, const glm::vec3& center, float radius, int damage,
                           const std::string& zombieTag, HitSource source = HitSource::Cannon);

class GroundBlast : public engine::Component {
public:
    float radius = 0.0f;  // blast radius [Units: world units]
    int damage = 0;       // to each zombie in the blast
    std::string zombieTag = "Zombie";
    HitSource source = HitSource::Cannon;  // for the look of its hits
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::ParticleEffect> explodeFX;  // a part of the projectile, hidden until it explodes

    // Look only: told of every blast of the engine where it bursts (the screen shakes); the
    // engine's own hook (Engine::State), set where the game installs its levels.
    using BlastHook = std::function<void(engine::Engine&, const glm::vec3&)>;
    static BlastHook& OnBlast(engine::Engine& e);

    void EnemyInRadiusTakeDame();
    engine::Routine Explode();

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    virtual void OnExploding() {}
    // The parts that vanish while the explosion plays: by default the mesh and the ball collider.
    virtual void ShowBody(bool shown);

private:
    void SetBodyShown(bool shown);

    bool _bodyHidden = false;  // between the blast and the return to the pool
    bool _gravityBeforeBlast = true;
};

}  // namespace battle
