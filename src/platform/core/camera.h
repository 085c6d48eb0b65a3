#pragma once
// A perspective camera looking along its object's +z. Screen pixels have their origin at the
// bottom-left, y up.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical [Units: degrees]
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec4 background{0.45f, 0.62f, 0.8f, 1.0f};

    // The engine's first active camera tagged "MainCamera".
    static Camera* Main(const Engine& engine);

    Ray ScreenPointToRay(const glm::vec2& screenPixel) const;
    // x, y in screen pixels; z the distance along the view axis (negative: behind the camera).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::mat4 ViewMatrix() const;        // world to camera space (+z forward)
    glm::mat4 ProjectionMatrix() const;  // camera space to clip space (OpenGL conventions)
    float aspect() const;
};

}  // namespace engine
