/*
 * Converts between screen pixels, world space and clip space, reading the object's pose and the
 * screen size afresh on each call, so nothing cached can go stale. ScreenPointToRay and
 * WorldToScreenPoint undo each other through the same half-angle tangent.
 */
#include "platform/core/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"

namespace engine {

Camera* Camera::Main(const Engine& engine) {
    Camera* found = nullptr;
    engine.FindWithTag("MainCamera", [&](SceneObject& o) {
        Camera* c = o.GetComponent<Camera>();
        // A tagged object whose camera is missing or disabled leaves found null, so the callback
        // returns false for it.
        if (c && c->enabled()) found = c;
        return found != nullptr;
    });
    return found;
}

float Camera::aspect() const {
    ScreenSize s = engine().screen();
    return s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

Ray Camera::ScreenPointToRay(const glm::vec2& px) const {
    ScreenSize s = engine().screen();
    float nx = 2.0f * px.x / static_cast<float>(s.width) - 1.0f;
    float ny = 2.0f * px.y / static_cast<float>(s.height) - 1.0f;
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point on the plane one unit ahead: at 60 degrees on 1920x1080, pixel (1920, 540) gives nx
    // 1, ny 0 and local (1.026, 0, 1).
    glm::vec3 local(nx * t * aspect(), ny * t, 1.0f);
    Ray ray;
    ray.origin = object().position();
    ray.direction = glm::normalize(object().rotation() * local);
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    ScreenSize s = engine().screen();
    glm::vec3 local = glm::inverse(object().rotation()) * (world - object().position());
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // In the camera's own plane the divisions below have no finite result.
    if (std::abs(local.z) < 1e-6f) return {0.0f, 0.0f, local.z};
    float nx = local.x / (local.z * t * aspect());
    float ny = local.y / (local.z * t);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(s.width), (ny + 1.0f) * 0.5f * static_cast<float>(s.height),
            local.z};
}

glm::mat4 Camera::ViewMatrix() const {
    // Camera space keeps +z forward; the projection flips it for OpenGL.
    glm::mat4 r = glm::mat4_cast(glm::inverse(object().rotation()));
    return r * glm::translate(glm::mat4(1.0f), -object().position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    glm::mat4 p = glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
    // glm::perspective looks down -z, so z is negated first.
    return p * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

}  // namespace engine
