#pragma once
// A navigation mesh baked once per level from its walkable geometry, and the point queries on it.
// Not thread-safe: bake and query on the main thread.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"

namespace engine {

struct NavBakeSettings {
    float cellSize = 0.2f;        // horizontal voxel size [Limit: > 0] [Units: world]
    float cellHeight = 0.1f;      // vertical voxel size [Limit: > 0] [Units: world]
    float agentRadius = 0.4f;     // clearance kept from edges and obstacles [Limit: >= 0]
    float agentHeight = 1.8f;     // [Limit: > 0]
    float agentMaxClimb = 0.4f;   // highest step an agent walks up [Limit: >= 0]
    float agentMaxSlope = 45.0f;  // steeper triangles are left out [Units: degrees]
};

class NavMesh;

struct NavBakeResult {
    std::shared_ptr<NavMesh> mesh;  // null when the bake failed
    std::string error;              // why it failed, empty on success
    explicit operator bool() const { return mesh != nullptr; }
};

class NavMesh {
public:
    struct Impl;

    // Bad geometry or settings give a result without a mesh and an error line in the log.
    static NavBakeResult Bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The closest point on the mesh within halfExtents of p, or none.
    std::optional<glm::vec3> NearestPoint(glm::vec3 p, glm::vec3 halfExtents = {2.0f, 2.0f, 2.0f}) const;
    // True when p lies over a polygon and within heightTolerance of its surface.
    bool IsOnMesh(glm::vec3 p, float heightTolerance = 0.5f) const;

    int PolygonCount() const;
    const NavBakeSettings& Settings() const;

    Impl& Internal() { return *impl_; }

private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
