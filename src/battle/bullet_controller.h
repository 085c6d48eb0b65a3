#pragma once
// One bullet of the gunner or of a tap: flies under physics (its body is swept, so a fast bullet
// still meets a zombie it passes through), damages the first zombie it enters, leaves a hit
// effect, and goes back to "Bullets" on an obstacle or beyond its range.
#include <glm/glm.hpp>

#include "data/singleton.h"
#include "platform/core/ref.h"
#include "platform/pool/templates.h"

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace battle {

class BulletController : public data::Singleton<BulletController> {
public:
    int damage = 0;  // before the halving of a touch bullet
    engine::Ref<engine::Rigidbody> rb;
    glm::vec3 startPos{0.0f};  // where this flight began
    float range = 0.0f;        // [Units: scene units] from startPos
    engine::Template hitFX;    // template setting
    bool isTouch = false;      // fired by a tap: half damage

    // Takes the gun in use's damage and range (the gunner calls it for each bullet he fires).
    void ChangeBullet();
    void Hit();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace battle
