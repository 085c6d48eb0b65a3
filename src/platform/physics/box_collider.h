#pragma once
#include "platform/physics/collider.h"

namespace engine {

// An oriented box following the object's rotation and scale.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};  // full edge lengths [Units: local units, >= 0]

protected:
    WorldShape ShapeAt(const Placement& p) const override;
};

}  // namespace engine
