/*
 * Places the box in the world from its local size and a placement.
 */
#include "platform/physics/box_collider.h"

namespace engine {

WorldShape BoxCollider::ShapeAt(const Placement& p) const {
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.a = s.b = p.origin;
    s.axes = glm::mat3(p.axis(0), p.axis(1), p.axis(2));
    // Negative edges become zero; edge 2 at scale 3 gives 3.
    s.halfExtents = glm::max(size, glm::vec3(0.0f)) * p.scale * 0.5f;
    return s;
}

}  // namespace engine
