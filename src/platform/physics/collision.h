#pragma once
// What OnCollisionEnter receives: the other side of a solid contact.
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct Collision {
    Collider* collider = nullptr;      // the other collider; valid during the callback only
    Rigidbody* rigidbody = nullptr;    // the other collider's attached body, or null
    glm::vec3 point{0.0f};             // a world point of the contact
    glm::vec3 normal{0.0f};            // unit, from the other collider towards this one
    glm::vec3 relativeVelocity{0.0f};  // this body's velocity minus the other's [units/s]

    SceneObject& object() const;  // the other collider's object
};

}  // namespace engine
