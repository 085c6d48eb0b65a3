/*
 * Places the sphere in world space as a segment whose two ends coincide.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

WorldShape SphereCollider::ShapeAt(const Placement& p) const {
    WorldShape s;
    s.kind = WorldShape::Kind::Sphere;
    s.a = s.b = p.origin;
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; a negative radius counts as 0.
    s.radius = std::max(radius, 0.0f) * std::max(std::max(p.scale.x, p.scale.y), p.scale.z);
    return s;
}

}  // namespace engine
