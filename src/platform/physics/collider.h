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
#include <glm/gtc/quaternion.hpp>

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

    // The shape as the object stands now, in world space.
    WorldShape worldShape() const { return ShapeAt(placement()); }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // The object's world matrix applied to the local centre, and the scale along each local axis.
    struct Placement {
        glm::vec3 origin;
        glm::vec3 columns[3];  // of the world matrix: axis i times scale[i]
        glm::vec3 scale;
        // Local axis i in world space, unit. A zero scale leaves it undefined; any unit vector
        // will do for a flat shape.
        glm::vec3 axis(int i) const {
            if (scale[i] > 1e-12f) return columns[i] / scale[i];
            if (scale[i] <= 1e-12f)
                return i == 0 ? glm::vec3(1, 0, 0) : i == 1 ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
            return glm::vec3(0.0f);  // not a number
        }
    };
    Placement placement() const;
    // The shape for a placement of the object.
    virtual WorldShape ShapeAt(const Placement& p) const = 0;

private:
    friend class PhysicsWorld;
    static Placement PlacementOf(const glm::mat4& world, const glm::vec3& center);
    // worldShape() for the world's step. An object without a parent keeps the part of its matrix
    // that turns and scales until its rotation or scale change, so a walker that only
    // moves costs one matrix column; the numbers are the same as placement()'s.
    WorldShape StepShape();

    int32_t slot_ = -1;  // the world's registry slot while in the world
    struct TurnCache {
        bool valid = false;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{0.0f};
        glm::vec4 columns[3];  // the local matrix's first three
        Placement placement;   // all but the origin
    } turn_;
};

}  // namespace engine
