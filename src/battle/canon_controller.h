#pragma once
// One of the two cannons: while enabled it turns toward the nearest zombie between 17.5 and
// `range` and lobs shells at it along a 45-degree arc, with a muzzle flash per shot.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "data/singleton.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/pool/templates.h"

namespace battle {

class CanonController : public data::Singleton<CanonController> {
public:
    // Zombies this close to the cannon are never aimed at. [Units: world units]
    static constexpr float kMinDistance = 17.5f;

    float fireRate = 1.0f;       // shots per second [Limit: > 0]
    float range = 35.0f;         // [Units: world units]
    float fireCountDown = 0.0f;  // [Units: s] until the next shot may leave
    std::string zombieTag = "Zombie";
    glm::vec3 flashPos{0.0f};  // computed once at the first start
    engine::ObjectRef target;

    // --- Scene settings ---
    engine::Template canonBullet;  // the shell, carrying CanonBulletController
    engine::Template canonFlash;
    // The flash template's own rotation, given with the template in the layout.
    glm::quat canonFlashRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::ObjectRef firePoint;  // the muzzle

    void UpdateTarget();
    void Shoot();
    engine::Routine spawnCanonFlash();

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "CanonController"; }

private:
    std::vector<engine::SceneObject*> zombies_;  // scratch of UpdateTarget, kept to spare an allocation a frame
    void TurnToTarget(const engine::SceneObject& aim);
};

}  // namespace battle
