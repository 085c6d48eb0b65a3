/*
 * Collects what game code asks of a body and registers it with the world while it is enabled.
 * Plain forces and kinematic move targets wait in force_ and moveTarget_ for the fixed step, while
 * impulses and velocity changes alter velocity at once.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"

namespace engine {

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Impulse:
            // Guards the division: an impulse of 10 on mass 2 adds 5 units/s, and a mass of 0 or
            // less is logged and ignored.
            if (mass > 0.0f)
                velocity += force / mass;
            else
                Log::Error("Rigidbody.mass must be > 0");
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

// Several kinematic calls before a step leave just the last target.
void Rigidbody::MovePosition(const glm::vec3& worldPosition) {
    if (isKinematic)
        moveTarget_ = worldPosition;
    else
        object().SetPosition(worldPosition);
}

glm::vec3 Rigidbody::position() const {
    return object().position();
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get(engine()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    // A body that leaves (a pooled object despawned) comes back at rest.
    velocity = glm::vec3(0.0f);
    force_ = glm::vec3(0.0f);
    moveTarget_.reset();
    // GetSystem is used because PhysicsWorld::Get would create a world merely to leave it.
    if (PhysicsWorld* world = engine().GetSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

}  // namespace engine
