#include "platform/physics/capsule_collider.h"

#include <algorithm>

namespace engine {

WorldShape CapsuleCollider::worldShape() const {
    Placement p = placement();
    const int axis = static_cast<int>(direction);
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    s.radius = std::max(radius, 0.0f) * std::max(p.scale[u], p.scale[v]);
    const float halfSegment = std::max(0.5f * std::max(height, 0.0f) * p.scale[axis] - s.radius, 0.0f);
    s.a = p.origin - p.axes[axis] * halfSegment;
    s.b = p.origin + p.axes[axis] * halfSegment;
    return s;
}

}  // namespace engine
