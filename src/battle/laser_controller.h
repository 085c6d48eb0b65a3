#pragma once
// The body of the gunner's beam: damages every zombie inside its trigger a little in every
// physics step and shows the impact effect where the beam meets it.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace battle {

class LaserController : public engine::Component {
public:
    int damage = 0;  // the beam gun's damage, taken once per level
    glm::vec3 startPos{0.0f};
    engine::ObjectRef hitFX;  // the impact effect object (scene setting)

    void ChangeBullet();

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace battle
