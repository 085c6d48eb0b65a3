/*
 * Turns the capsule's local size and its object's placement into the world-space segment and
 * radius that the physics code works on.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

namespace engine {

WorldShape CapsuleCollider::ShapeAt(const Placement& p) const {
    const glm::vec3& k = p.scale;
    // The larger of the two scales across the axis, in the order (axis + 1, axis + 2).
    float across, along;
    switch (direction) {
        case Axis::X:
            across = std::max(k.y, k.z), along = k.x;
            break;
        case Axis::Y:
            across = std::max(k.z, k.x), along = k.y;
            break;
        default:
            across = std::max(k.x, k.y), along = k.z;
            break;
    }
    WorldShape s;
    s.kind = WorldShape::Kind::Capsule;
    s.radius = std::max(radius, 0.0f) * across;
    // Half the scaled height minus one cap, floored at zero. With the defaults, 0.5 * 2 - 0.5
    // gives 0.5; scaling x by 3 makes the radius 1.5, so 1 - 1.5 clamps to 0 and leaves a sphere.
    const float halfSegment = std::max(0.5f * std::max(height, 0.0f) * along - s.radius, 0.0f);
    const glm::vec3 axis = p.axis(static_cast<int>(direction));
    s.a = p.origin - axis * halfSegment;
    s.b = p.origin + axis * halfSegment;
    return s;
}

}  // namespace engine
