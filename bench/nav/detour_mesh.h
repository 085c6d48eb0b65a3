#pragma once
// The benchmark's peer: a Recast navigation mesh baked from the same walkable geometry as the
// road crowd's grid, and the point queries on it.
// Not thread-safe: bake and query on the main thread.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"

namespace navpeer {

using engine::NavBox;
using engine::NavGeometry;

struct DetourBakeSettings {
    float cellSize = 0.2f;        // horizontal voxel size [Limit: > 0] [Units: world]
    float cellHeight = 0.1f;      // vertical voxel size [Limit: > 0] [Units: world]
    float agentRadius = 0.4f;     // clearance kept from edges and obstacles [Limit: >= 0]
    float agentHeight = 1.8f;     // [Limit: > 0]
    float agentMaxClimb = 0.4f;   // highest step an agent walks up [Limit: >= 0]
    float agentMaxSlope = 45.0f;  // steeper triangles are left out [Units: degrees]
};

class DetourMesh;

struct DetourBakeResult {
    std::shared_ptr<DetourMesh> mesh;  // null when the bake failed
    std::string error;                 // why it failed, empty on success
    explicit operator bool() const { return mesh != nullptr; }
};

class DetourMesh {
public:
    struct Impl;

    // Bad geometry or settings give a result without a mesh and an error line in the log.
    static DetourBakeResult Bake(const NavGeometry& geometry, const DetourBakeSettings& settings = {});

    ~DetourMesh();
    DetourMesh(const DetourMesh&) = delete;
    DetourMesh& operator=(const DetourMesh&) = delete;

    // The closest point on the mesh within halfExtents of p, or none.
    std::optional<glm::vec3> NearestPoint(glm::vec3 p, glm::vec3 halfExtents = {2.0f, 2.0f, 2.0f}) const;
    // True when p lies over a polygon and within heightTolerance of its surface.
    bool IsOnMesh(glm::vec3 p, float heightTolerance = 0.5f) const;

    int PolygonCount() const;
    const DetourBakeSettings& Settings() const;

    Impl& Internal() { return *impl_; }

private:
    explicit DetourMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace navpeer
