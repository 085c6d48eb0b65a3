/*
 * Collects bake input by appending only; obstacles stay separate boxes and cut nothing from the
 * triangles here.
 */
#include "platform/nav/nav_geometry.h"

namespace engine {

void NavGeometry::AddRectangle(float minX, float maxX, float minZ, float maxZ, float y) {
    // Must be read before the pushes: with 4 vertices already stored, the new triangles index 4,
    // 5, 6 and 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({minX, y, minZ});
    vertices.push_back({minX, y, maxZ});
    vertices.push_back({maxX, y, maxZ});
    vertices.push_back({maxX, y, minZ});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + i);
}

void NavGeometry::AddObstacle(glm::vec3 center, glm::vec3 halfExtents) {
    obstacles.push_back({center, halfExtents});
}

}  // namespace engine
