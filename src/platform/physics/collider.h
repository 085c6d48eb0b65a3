#pragma once
// Base of the sphere, box and capsule colliders. A collider is in the physics world while it is
// enabled on an active object: it enters in OnEnable and leaves at once in OnDisable (so a
// deactivated or despawned object reports no further contacts, not even an exit).
//
// The shape follows its object's world transform (position, rotation and scale), read at every
// fixed step; `center` is an offset in the object's local space. Fields may be changed at any
// time; the change is taken at the next step.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/physics/shape.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    // A trigger reports OnTriggerEnter/Stay/Exit and never blocks; a solid collider reports
    // OnCollisionEnter against other solids when one of the two has a rigid body.
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local offset of the shape

    // The body that moves this collider: on its own object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;

    // The point of the shape nearest to `worldPoint`; the point itself when it is inside.
    glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;
    // World-space axis-aligned bounds of the shape as the object stands now.
    Bounds bounds() const;
    // True while the collider takes part in the world (enabled, object active).
    bool inWorld() const { return slot_ >= 0; }

    // The shape as the object stands now, in world space.
    virtual WorldShape worldShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The object's world matrix applied to the local centre, and the scale along each local axis.
    struct Placement {
        glm::vec3 origin;
        glm::mat3 axes;  // unit columns
        glm::vec3 scale;
    };
    Placement placement() const;

private:
    friend class PhysicsWorld;
    int32_t slot_ = -1;  // the world's registry slot while in the world
};

}  // namespace engine
