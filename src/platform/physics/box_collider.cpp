#include "platform/physics/box_collider.h"

namespace engine {

WorldShape BoxCollider::worldShape() const {
    Placement p = placement();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.a = s.b = p.origin;
    s.axes = p.axes;
    s.halfExtents = glm::max(size, glm::vec3(0.0f)) * p.scale * 0.5f;
    return s;
}

}  // namespace engine
