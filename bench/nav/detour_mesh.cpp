/*
 * Answers point queries on a baked mesh by asking Detour for the nearest polygon in a search box.
 * Both lookups treat a failed status and a zero polygon reference alike as nothing found, since
 * Detour reports success for an empty box.
 */
#include "detour_mesh.h"

#include <cmath>

#include "detour_mesh_impl.h"

namespace navpeer {

DetourMesh::DetourMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DetourMesh::~DetourMesh() = default;

std::optional<glm::vec3> DetourMesh::NearestPoint(glm::vec3 p, glm::vec3 halfExtents) const {
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &halfExtents.x, &impl_->filter, &ref, &nearest.x)) ||
        ref == 0) {
        return std::nullopt;
    }
    return nearest;
}

bool DetourMesh::IsOnMesh(glm::vec3 p, float heightTolerance) const {
    // Slightly wider than the point, so that a point on a polygon's rim, as NearestPoint gives, counts.
    constexpr float kRim = 0.01f;
    const glm::vec3 halfExtents{kRim, heightTolerance, kRim};
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &halfExtents.x, &impl_->filter, &ref, &nearest.x)) ||
        ref == 0) {
        return false;
    }
    const float dx = nearest.x - p.x;
    const float dz = nearest.z - p.z;
    // Detour picks polygons by their bounds, so the point found can lie outside the box; both
    // distances are checked again.
    return dx * dx + dz * dz <= kRim * kRim && std::fabs(nearest.y - p.y) <= heightTolerance;
}

int DetourMesh::PolygonCount() const {
    return impl_->polygons;
}

const DetourBakeSettings& DetourMesh::Settings() const {
    return impl_->settings;
}

}  // namespace navpeer
