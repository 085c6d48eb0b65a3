/*
 * Ties a collider to its scene object and the physics world: registration follows enable and
 * disable, and shapes are derived from the object's matrix on demand. Queries go through
 * worldShape(), which reads the full world matrix each time, while StepShape() reuses kept columns
 * for objects without a parent. Both end in the subclass's ShapeAt().
 */
#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/internal/geometry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (Rigidbody* body = o->GetComponent<Rigidbody>()) return body;
    return nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& worldPoint) const {
    return geometry::ClosestPoint(worldShape(), worldPoint);
}

Bounds Collider::bounds() const {
    return geometry::ShapeBounds(worldShape());
}

void Collider::OnEnable() {
    PhysicsWorld::Get(engine()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

Collider::Placement Collider::placement() const {
    return PlacementOf(object().WorldMatrix(), center);
}

Collider::Placement Collider::PlacementOf(const glm::mat4& m, const glm::vec3& center) {
    Placement p;
    p.origin = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        p.columns[i] = glm::vec3(m[i]);
        // A length is never negative, so an axis scaled by -2 gives 2 here and keeps its flip in
        // the column.
        p.scale[i] = glm::length(p.columns[i]);
    }
    return p;
}

WorldShape Collider::StepShape() {
    const SceneObject& o = object();
    // A parent can turn or scale without changing this object's local values, which are all the
    // cache compares.
    if (o.parent()) return worldShape();
    TurnCache& t = turn_;
    if (!t.valid || t.rotation != o.localRotation() || t.scale != o.localScale()) {
        const glm::mat4 m = o.LocalMatrix();
        t.valid = true;
        t.rotation = o.localRotation();
        t.scale = o.localScale();
        for (int i = 0; i < 3; ++i) t.columns[i] = m[i];
        t.placement = PlacementOf(m, center);
        return ShapeAt(t.placement);
    }
    // The same product as the full matrix's, with the kept columns.
    const glm::mat4 m(t.columns[0], t.columns[1], t.columns[2], glm::vec4(o.localPosition(), 1.0f));
    // Computed on each call because neither the position nor center is compared above.
    t.placement.origin = glm::vec3(m * glm::vec4(center, 1.0f));
    return ShapeAt(t.placement);
}

}  // namespace engine
