#pragma once
#include "platform/physics/collider.h"

namespace engine {

// A capsule along one local axis. `height` is the full length including both caps; a height
// below 2 * radius gives a sphere.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;  // [Units: local units, >= 0] scaled by the larger of the other axes
    float height = 2.0f;  // [Units: local units, >= 0] scaled by the axis's own scale
    Axis direction = Axis::Y;

protected:
    WorldShape ShapeAt(const Placement& p) const override;
};

}  // namespace engine
