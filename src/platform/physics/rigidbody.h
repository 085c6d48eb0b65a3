#pragma once
// A body that moves its object (and the colliders on it and its children) in the fixed step.
//
// A dynamic body (isKinematic false) is integrated every step: gravity (when useGravity) and
// accumulated forces change `velocity`, then the object moves by velocity * dt. Its colliders
// are swept along the move, so a fast trigger reports what it passed through, and a solid
// dynamic body stops at the first solid collider it meets (the velocity into it is dropped).
//
// A kinematic body ignores velocity, gravity and forces: code moves it, either by setting its
// object's transform (a teleport: nothing is swept) or with MovePosition (swept like a dynamic
// body's move). Setting the transform of a dynamic body by code is a teleport too.
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/component.h"

namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
public:
    enum class ForceMode {
        Force,           // [Units: mass * units/s^2], applied over the next step
        Impulse,         // [Units: mass * units/s], applied at once
        VelocityChange,  // [Units: units/s], applied at once, mass ignored
    };

    glm::vec3 velocity{0.0f};  // [Units: units/s]
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1.0f;  // [Limit: > 0]

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Kinematic bodies: moved there in the next fixed step, with a sweep from where they stand.
    // On a dynamic body it is a teleport done at once.
    void MovePosition(const glm::vec3& worldPosition);
    glm::vec3 position() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    glm::vec3 force_{0.0f};
    std::optional<glm::vec3> moveTarget_;
    int32_t slot_ = -1;  // the world's body list slot while enabled
};

}  // namespace engine
