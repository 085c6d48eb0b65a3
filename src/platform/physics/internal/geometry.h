#pragma once
// Closest-point, overlap and sweep tests between the three world shapes: the whole narrow phase
// of our physics, with no general-purpose collision library under it.
#include <optional>

#include "platform/physics/shape.h"

namespace engine::geometry {

glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
// The closest points between segments [p0, p1] and [q0, q1] (either may be a single point).
void ClosestPointsOfSegments(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1,
                             glm::vec3& onP, glm::vec3& onQ);
// The point of the box nearest to p (p itself when inside).
glm::vec3 ClosestPointOnBox(const glm::vec3& p, const WorldShape& box);

// The point of the shape nearest to p; p itself when it is inside.
glm::vec3 ClosestPoint(const WorldShape& shape, const glm::vec3& p);
inline Bounds ShapeBounds(const WorldShape& shape) {
    Bounds out;
    if (shape.kind != WorldShape::Kind::Box) {
        glm::vec3 lo = glm::min(shape.a, shape.b) - glm::vec3(shape.radius);
        glm::vec3 hi = glm::max(shape.a, shape.b) + glm::vec3(shape.radius);
        out.center = 0.5f * (lo + hi);
        out.extents = 0.5f * (hi - lo);
        return out;
    }
    out.center = shape.a;
    for (int i = 0; i < 3; ++i) out.extents += glm::abs(shape.axes[i]) * shape.halfExtents[i];
    return out;
}
// The smallest extent of the shape: how far it may move in one step before a sweep is needed.
float ThinnestHalfExtent(const WorldShape& shape);

struct Contact {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from b towards a
};

struct RayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, out of the shape at the hit
};

// Where a ray from `origin` along the unit `dir` first meets the shape, grown by `grow` (spheres
// and capsules only; a box ignores it), within maxDistance. An origin already inside gives
// distance 0 and the normal from the shape towards the origin.
std::optional<RayHit> CastRay(const WorldShape& shape, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                              float grow = 0.0f);

// Whether the shapes touch or overlap, allowing a gap of up to `slop`.
std::optional<Contact> Touch(const WorldShape& a, const WorldShape& b, float slop);

// The shape moved by `delta` (no turning).
WorldShape Translated(const WorldShape& shape, const glm::vec3& delta);

struct SweepHit {
    float fraction = 0.0f;               // of `delta` at the first touch, 0..1
    glm::vec3 point{0.0f};               // a world point of the contact at that moment
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from `target` towards the mover
};

// Where `mover`, carried along `delta` from where it stands, first touches the resting `target`;
// fraction 0 when they already overlap. Round shapes against anything advance by the exact gap
// between the shapes, so a thin or grazing target is never stepped over; two boxes sample the
// path no farther apart than the thinner box is thick, then halve the interval of the first touch.
std::optional<SweepHit> Sweep(const WorldShape& mover, const glm::vec3& delta, const WorldShape& target);

}  // namespace engine::geometry
