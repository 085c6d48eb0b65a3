#include "platform/physics/collider.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/geometry.h"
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
    const glm::mat4 m = object().WorldMatrix();
    Placement p;
    p.origin = glm::vec3(m * glm::vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i) {
        glm::vec3 axis(m[i]);
        float len = glm::length(axis);
        p.scale[i] = len;
        p.axes[i] = len > 1e-12f ? axis / len : glm::vec3(0.0f);
    }
    // A zero scale leaves an axis undefined; any unit vector will do for a flat shape.
    if (p.scale.x <= 1e-12f) p.axes[0] = {1, 0, 0};
    if (p.scale.y <= 1e-12f) p.axes[1] = {0, 1, 0};
    if (p.scale.z <= 1e-12f) p.axes[2] = {0, 0, 1};
    return p;
}

}  // namespace engine
