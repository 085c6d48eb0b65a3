#pragma once
#include "platform/physics/collider.h"

namespace engine {

// A ball around the object's position (+ center); radius scales by the largest axis scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // [Units: local units, >= 0]

protected:
    WorldShape ShapeAt(const Placement& p) const override;
};

}  // namespace engine
