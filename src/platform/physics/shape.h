#pragma once
// A collider's shape in world space, with the object's position, rotation and scale applied.
// Spheres and capsules are both "a segment grown by a radius"; a sphere's segment is one point.
#include <glm/glm.hpp>

namespace engine {

struct WorldShape {
    enum class Kind { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    glm::vec3 a{0.0f};            // sphere centre, capsule segment start, box centre
    glm::vec3 b{0.0f};            // capsule segment end (== a for a sphere)
    float radius = 0.0f;          // sphere and capsule [Units: world units, >= 0]
    glm::mat3 axes{1.0f};         // box axes, unit columns
    glm::vec3 halfExtents{0.0f};  // box [Units: world units, >= 0]
};

// Axis-aligned world bounds.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& p) const { return glm::all(glm::lessThanEqual(glm::abs(p - center), extents)); }
};

}  // namespace engine
