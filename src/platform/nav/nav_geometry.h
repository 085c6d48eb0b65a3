#pragma once
// The walkable surface a navigation mesh is baked from: triangles plus boxes that carve it.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// An axis-aligned box that nothing may walk through (a wrecked car, a barrier).
// The mesh is carved by the box plus the agent radius, in the box's height range.
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};  // [Limit: > 0] [Units: world]
};

struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle; winding does not matter
    std::vector<NavBox> obstacles;

    // Appends a flat rectangle at height y spanning [minX, maxX] x [minZ, maxZ].
    void AddRectangle(float minX, float maxX, float minZ, float maxZ, float y = 0.0f);
    void AddObstacle(glm::vec3 center, glm::vec3 halfExtents);
};

}  // namespace engine
