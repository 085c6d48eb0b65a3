#pragma once
// The walkable ground of a level as a grid of square cells, baked once when the level loads from
// its walkable triangles and obstacle boxes: the cells an agent's centre may stand in (a body's
// radius clear of every edge and obstacle, over the whole cell) and their ground height.
// Not thread-safe: bake and query on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/nav/nav_geometry.h"

namespace engine {

struct NavBakeSettings {
    float cellSize = 0.25f;       // [Limit: > 0] [Units: world]
    float agentRadius = 0.4f;     // clearance kept from edges and obstacles [Limit: >= 0]
    float agentHeight = 1.8f;     // a box wholly higher than this above the ground is walked under [Limit: > 0]
    float agentMaxClimb = 0.4f;   // a box no higher than this is walked over, and steps up to it [Limit: >= 0]
    float agentMaxSlope = 45.0f;  // steeper triangles are left out [Units: degrees] [Limit: [0, 90)]
};

class NavGrid;

struct NavBakeResult {
    std::shared_ptr<const NavGrid> grid;  // null when the bake failed
    std::string error;                    // why it failed, empty on success
    explicit operator bool() const { return grid != nullptr; }
};

class NavGrid {
public:
    // Bad geometry or settings give a result without a grid and an error line in the log.
    static NavBakeResult Bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});

    // The closest walkable point within halfExtents of p, or none.
    std::optional<glm::vec3> NearestPoint(glm::vec3 p, glm::vec3 halfExtents = {2.0f, 2.0f, 2.0f}) const;
    // True when an agent's centre may stand at p: a walkable cell within heightTolerance of its ground.
    bool IsWalkable(glm::vec3 p, float heightTolerance = 0.5f) const;

    const NavBakeSettings& Settings() const { return settings_; }
    int WalkableCellCount() const { return walkableCount_; }

    // Cells, row by row along z; columns along x. Out-of-range columns and rows are not walkable.
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    float CellSize() const { return settings_.cellSize; }
    glm::vec2 Origin() const { return origin_; }  // the low x and z corner of cell (0, 0)
    // Far-off and NaN coordinates answer -1 or one past the end, never an overflowed integer.
    int ColumnOf(float x) const { return CellOf((x - origin_.x) * inverseCell_, columns_); }
    int RowOf(float z) const { return CellOf((z - origin_.y) * inverseCell_, rows_); }
    int CellIndex(int column, int row) const { return row * columns_ + column; }
    bool Walkable(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_ && walkable_[CellIndex(column, row)] != 0;
    }
    bool WalkableAt(glm::vec2 xz) const { return Walkable(ColumnOf(xz.x), RowOf(xz.y)); }
    float Height(int cell) const { return height_[static_cast<size_t>(cell)]; }
    glm::vec2 CellCentre(int column, int row) const {
        return {origin_.x + (static_cast<float>(column) + 0.5f) * settings_.cellSize,
                origin_.y + (static_cast<float>(row) + 0.5f) * settings_.cellSize};
    }

private:
    NavGrid() = default;
    static int CellOf(float t, int count) {
        if (!(t >= 0.0f)) return -1;
        return t < static_cast<float>(count) ? static_cast<int>(t) : count;
    }
    friend struct NavGridBaker;

    NavBakeSettings settings_;
    glm::vec2 origin_{0.0f};
    float inverseCell_ = 1.0f;
    int columns_ = 0;
    int rows_ = 0;
    int walkableCount_ = 0;
    std::vector<std::uint8_t> walkable_;
    std::vector<float> height_;
};

}  // namespace engine
