/*
 * Turns walkable triangles and obstacle boxes into arrays of cells, with a walkable flag and one
 * ground height per cell, and answers point queries from them. A bake validates its input, drops
 * steep triangles, sizes the grid to the rest, marks the cells over them as ground, shrinks that
 * ground by the agent radius and then clears cells near obstacles. The steps fill one shared
 * NavGrid, and later ones read what earlier ones wrote, so their order matters. Errors travel back
 * as text, with an empty string for success, and a grid that failed is dropped.
 */
#include "platform/nav/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

#include "platform/core/log.h"

namespace engine {
namespace {

// A grid this size already spans kilometres at the usual cell size; beyond it the cells are too fine.
constexpr int kMaxCellsPerSide = 4096;
// A separate limit on the total: 2048x2048 cells just fit, while 4096x4096 pass the side limit but
// not this one.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string CheckSettings(const NavBakeSettings& s) {
    // Written as !(x > 0) so that NaN fails too.
    if (!(s.cellSize > 0.0f) || !std::isfinite(s.cellSize)) return "cell size must be > 0";
    if (!(s.agentHeight > 0.0f) || !std::isfinite(s.agentHeight)) return "agent height must be > 0";
    if (!(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f) || !std::isfinite(s.agentRadius) ||
        !std::isfinite(s.agentMaxClimb)) {
        return "agent radius and climb must be >= 0";
    }
    // 90 itself is excluded because its cosine is about 0, which would let vertical triangles
    // count as ground. NaN fails both comparisons.
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "agent slope must be in [0, 90)";
    return {};
}

// Must pass before WalkableTriangles runs, which looks up vertices by index without checking the
// range again.
std::string CheckGeometry(const NavGeometry& g) {
    if (g.vertices.empty() || g.indices.empty()) return "no triangles";
    if (g.indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (std::uint32_t i : g.indices) {
        if (i >= g.vertices.size()) return "index " + std::to_string(i) + " is out of range";
    }
    for (const glm::vec3& v : g.vertices) {
        if (!Finite(v)) return "a vertex is not finite";
    }
    for (const NavBox& b : g.obstacles) {
        if (!Finite(b.center) || !Finite(b.halfExtents) ||
            !(b.halfExtents.x > 0.0f && b.halfExtents.y > 0.0f && b.halfExtents.z > 0.0f)) {
            return "an obstacle box has a non-positive or non-finite size";
        }
    }
    return {};
}

struct Triangle {
    glm::vec3 a, b, c;
};

// On the absolute normal, so that triangles of either winding count.
std::vector<Triangle> WalkableTriangles(const NavGeometry& g, float maxSlopeDegrees) {
    // The least upward share of a unit normal: 45 degrees gives about 0.707, and 0 degrees gives
    // 1, which only level triangles reach.
    const float minUp = std::cos(maxSlopeDegrees / 180.0f * 3.14159265f);
    std::vector<Triangle> out;
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const Triangle tri{g.vertices[g.indices[t]], g.vertices[g.indices[t + 1]], g.vertices[g.indices[t + 2]]};
        const glm::vec3 e0 = tri.b - tri.a;
        const glm::vec3 e1 = tri.c - tri.a;
        const float nx = e0.y * e1.z - e0.z * e1.y;
        const float ny = e0.z * e1.x - e0.x * e1.z;
        const float nz = e0.x * e1.y - e0.y * e1.x;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Scaling the limit by the length avoids normalizing the normal. A triangle with no area
        // has length 0 and would pass 0 >= 0, so it is dropped first.
        if (length > 0.0f && std::fabs(ny) >= minUp * length) out.push_back(tri);
    }
    return out;
}

// Distance between two axis-aligned rectangles of the ground plane; 0 when they touch or overlap.
float RectGap(glm::vec2 loA, glm::vec2 hiA, glm::vec2 loB, glm::vec2 hiB) {
    // At most one difference per axis is positive, the one on the side where the rectangles are
    // apart. Spans 0..1 and 3..4 give 2 and -4, so the gap is 2.
    const float gx = std::max({loB.x - hiA.x, loA.x - hiB.x, 0.0f});
    const float gz = std::max({loB.y - hiA.y, loA.y - hiB.y, 0.0f});
    return std::sqrt(gx * gx + gz * gz);
}

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool RectsOverlap(glm::vec2 loA, glm::vec2 hiA, glm::vec2 loB, glm::vec2 hiB) {
    return loA.x < hiB.x && loB.x < hiA.x && loA.y < hiB.y && loB.y < hiA.y;
}

}  // namespace

// A friend of NavGrid, so these steps can write its private fields. It holds no state of its own;
// everything passes through the arguments.
struct NavGridBaker {
    static std::string Bake(const NavGeometry& geometry, const NavBakeSettings& settings, NavGrid& grid);
    static void Rasterize(const std::vector<Triangle>& triangles, NavGrid& grid, std::vector<std::uint8_t>& ground);
    static void Erode(const std::vector<std::uint8_t>& ground, NavGrid& grid);
    static void Carve(const NavBox& box, NavGrid& grid);
};

std::string NavGridBaker::Bake(const NavGeometry& geometry, const NavBakeSettings& settings, NavGrid& grid) {
    if (std::string error = CheckSettings(settings); !error.empty()) return error;
    if (std::string error = CheckGeometry(geometry); !error.empty()) return error;
    const std::vector<Triangle> triangles = WalkableTriangles(geometry, settings.agentMaxSlope);
    if (triangles.empty()) return "no walkable area is left: no triangle is flat enough";

    // The bounds start inverted so that the first vertex sets both. Only walkable triangles count,
    // so a steep cliff outside them does not enlarge the grid.
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    for (const Triangle& t : triangles) {
        for (const glm::vec3& v : {t.a, t.b, t.c}) {
            lo = glm::min(lo, glm::vec2(v.x, v.z));
            hi = glm::max(hi, glm::vec2(v.x, v.z));
        }
    }
    const float cs = settings.cellSize;
    // The small slack keeps a road a whole number of cells wide from gaining a sliver column.
    const double columns = std::max(1.0, std::ceil(static_cast<double>(hi.x - lo.x) / cs - 1e-4));
    // With cells of 0.25, an extent of 10 gives 40 rows, and rounding that yields 40.00001 still
    // gives 40. An extent near zero gets one row.
    const double rows = std::max(1.0, std::ceil(static_cast<double>(hi.y - lo.y) / cs - 1e-4));
    // Checked while the counts are still doubles, before the casts to int and before memory is
    // allocated for the cells.
    if (columns > kMaxCellsPerSide || rows > kMaxCellsPerSide || columns * rows > static_cast<double>(kMaxCells)) {
        return "area of " + std::to_string(static_cast<long long>(columns)) + "x" +
               std::to_string(static_cast<long long>(rows)) + " cells is too large; raise the cell size";
    }
    // Origin, cell size and counts have to be in place before Rasterize, because ColumnOf, RowOf
    // and CellCentre compute from them.
    grid.settings_ = settings;
    grid.origin_ = lo;
    grid.inverseCell_ = 1.0f / cs;
    grid.columns_ = static_cast<int>(columns);
    grid.rows_ = static_cast<int>(rows);
    const auto cells = static_cast<size_t>(grid.columns_) * static_cast<size_t>(grid.rows_);
    // The lowest float lets the first triangle over a cell win the max in Rasterize, even when its
    // ground lies below zero.
    grid.height_.assign(cells, std::numeric_limits<float>::lowest());
    grid.walkable_.assign(cells, 0);

    std::vector<std::uint8_t> ground(cells, 0);
    Rasterize(triangles, grid, ground);
    Erode(ground, grid);
    // Carving comes after Erode, which writes the flag of every ground cell and would otherwise
    // set carved cells back to walkable.
    for (const NavBox& box : geometry.obstacles) Carve(box, grid);
    grid.walkableCount_ = static_cast<int>(std::count(grid.walkable_.begin(), grid.walkable_.end(), 1));
    if (grid.walkableCount_ == 0) return "no walkable area is left once edges and obstacles are kept clear";
    return {};
}

// A cell is ground when its centre lies over a walkable triangle; its height is the highest such.
void NavGridBaker::Rasterize(const std::vector<Triangle>& triangles, NavGrid& grid, std::vector<std::uint8_t>& ground) {
    for (const Triangle& t : triangles) {
        const float minX = std::min({t.a.x, t.b.x, t.c.x});
        const float maxX = std::max({t.a.x, t.b.x, t.c.x});
        const float minZ = std::min({t.a.z, t.b.z, t.c.z});
        const float maxZ = std::max({t.a.z, t.b.z, t.c.z});
        // Only cells under the triangle's bounding rectangle are tested. ColumnOf answers the
        // column count for a coordinate on the far border, so the upper end is clamped back to the
        // last column.
        const int c0 = std::max(0, grid.ColumnOf(minX));
        const int c1 = std::min(grid.columns_ - 1, grid.ColumnOf(maxX));
        const int r0 = std::max(0, grid.RowOf(minZ));
        const int r1 = std::min(grid.rows_ - 1, grid.RowOf(maxZ));
        // Barycentric weights in the ground plane; the triangle is not flat there (its slope passed).
        const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
        if (d == 0.0f) continue;
        constexpr float kEdge = -1e-5f;  // centres on a shared edge belong to both triangles
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const glm::vec2 p = grid.CellCentre(c, r);
                const float wa = ((t.b.z - t.c.z) * (p.x - t.c.x) + (t.c.x - t.b.x) * (p.y - t.c.z)) / d;
                const float wb = ((t.c.z - t.a.z) * (p.x - t.c.x) + (t.a.x - t.c.x) * (p.y - t.c.z)) / d;
                // The three weights sum to 1, and a negative one puts the centre outside the edge
                // opposite that vertex. The same weights interpolate the height below.
                const float wc = 1.0f - wa - wb;
                if (wa < kEdge || wb < kEdge || wc < kEdge) continue;
                const int cell = grid.CellIndex(c, r);
                ground[static_cast<size_t>(cell)] = 1;
                // A cell holds a single height, so where a deck at 3 spans a floor at 0, the cell
                // stores 3 and the floor beneath is not represented.
                grid.height_[static_cast<size_t>(cell)] =
                    std::max(grid.height_[static_cast<size_t>(cell)], wa * t.a.y + wb * t.b.y + wc * t.c.y);
            }
        }
    }
}

// Walkable: ground whose whole cell keeps the agent radius from every cell that is not ground.
void NavGridBaker::Erode(const std::vector<std::uint8_t>& ground, NavGrid& grid) {
    const float cs = grid.settings_.cellSize;
    const float r = grid.settings_.agentRadius;
    // Cells further away than this cannot be closer than the radius. A radius of 0.4 with cells of
    // 0.25 gives 1.6, rounded up to 2.
    const int reach = static_cast<int>(std::ceil(r / cs));
    struct Offset {
        int dc, dr;
    };
    std::vector<Offset> near;
    for (int dr = -reach; dr <= reach; ++dr) {
        for (int dc = -reach; dc <= reach; ++dc) {
            // The gap between the facing edges of two cells, not their centres, so direct
            // neighbours have gap 0. At radius 0.4 and cell 0.25, an offset of (2, 2) has a
            // squared gap of 0.125, below 0.16, and counts. With radius 0 the list stays empty and
            // all ground is walkable.
            const float gx = static_cast<float>(std::max(0, std::abs(dc) - 1)) * cs;
            const float gz = static_cast<float>(std::max(0, std::abs(dr) - 1)) * cs;
            if ((dc != 0 || dr != 0) && gx * gx + gz * gz < r * r) near.push_back({dc, dr});
        }
    }
    // Outside the grid counts as not ground, so the border of the grid is eroded like any other
    // edge.
    const auto isGround = [&](int c, int row) {
        return c >= 0 && row >= 0 && c < grid.columns_ && row < grid.rows_ &&
               ground[static_cast<size_t>(grid.CellIndex(c, row))] != 0;
    };
    for (int row = 0; row < grid.rows_; ++row) {
        for (int c = 0; c < grid.columns_; ++c) {
            if (!isGround(c, row)) continue;
            bool clear = true;
            for (const Offset& o : near) {
                if (!isGround(c + o.dc, row + o.dr)) {
                    clear = false;
                    break;
                }
            }
            // Results go to walkable_ while the test reads only ground, so a cell cleared here
            // does not spread the erosion to its neighbours.
            grid.walkable_[static_cast<size_t>(grid.CellIndex(c, row))] = clear ? 1 : 0;
        }
    }
}

// Clears the cells within the agent radius of a box that stands in an agent's way at their height.
void NavGridBaker::Carve(const NavBox& box, NavGrid& grid) {
    const NavBakeSettings& s = grid.settings_;
    const float cs = s.cellSize;
    const glm::vec2 lo{box.center.x - box.halfExtents.x, box.center.z - box.halfExtents.z};
    const glm::vec2 hi{box.center.x + box.halfExtents.x, box.center.z + box.halfExtents.z};
    const float bottom = box.center.y - box.halfExtents.y;
    const float top = box.center.y + box.halfExtents.y;
    // The extra cell on each side absorbs rounding at cell borders; the exact distance test below
    // decides.
    const int c0 = std::max(0, grid.ColumnOf(lo.x - s.agentRadius) - 1);
    const int c1 = std::min(grid.columns_ - 1, grid.ColumnOf(hi.x + s.agentRadius) + 1);
    const int r0 = std::max(0, grid.RowOf(lo.y - s.agentRadius) - 1);
    const int r1 = std::min(grid.rows_ - 1, grid.RowOf(hi.y + s.agentRadius) + 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto cell = static_cast<size_t>(grid.CellIndex(c, r));
            if (!grid.walkable_[cell]) continue;
            const float ground = grid.height_[cell];
            // At ground 0 with climb 0.4 and height 1.8, a box from 0 to 0.3 is stepped over and
            // one from 2 to 3 is walked under, while one from 0 to 1 blocks.
            if (!(top > ground + s.agentMaxClimb && bottom < ground + s.agentHeight)) continue;
            const glm::vec2 cellLo = grid.CellCentre(c, r) - glm::vec2(cs * 0.5f);
            const glm::vec2 cellHi = cellLo + glm::vec2(cs);
            // The overlap test matters when the radius is 0: the gap of an overlapping box is 0,
            // which is not less than 0.
            if (RectsOverlap(cellLo, cellHi, lo, hi) || RectGap(cellLo, cellHi, lo, hi) < s.agentRadius) {
                grid.walkable_[cell] = 0;
            }
        }
    }
}

// The grid is created with new because the constructor is private and out of reach of make_shared.
// It becomes const to callers through the result, so it does not change after the bake.
NavBakeResult NavGrid::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
    std::shared_ptr<NavGrid> grid(new NavGrid());
    std::string error = NavGridBaker::Bake(geometry, settings, *grid);
    if (!error.empty()) {
        Log::Error("NavGrid bake: " + error);
        return {nullptr, std::move(error)};
    }
    return {std::move(grid), {}};
}

// Tries the cell under p first and, if that serves, changes only the height. Otherwise it scans
// the cells in the search box and keeps the nearest point found.
std::optional<glm::vec3> NavGrid::NearestPoint(glm::vec3 p, glm::vec3 halfExtents) const {
    if (!Finite(p) || !Finite(halfExtents)) return std::nullopt;
    const int pc = ColumnOf(p.x);
    const int pr = RowOf(p.z);
    // Walkable checks the range, so it has to come before the height lookup, which does not.
    if (Walkable(pc, pr) && std::fabs(height_[static_cast<size_t>(CellIndex(pc, pr))] - p.y) <= halfExtents.y) {
        return glm::vec3(p.x, height_[static_cast<size_t>(CellIndex(pc, pr))], p.z);
    }
    const float cs = settings_.cellSize;
    // Kept a hair inside the cell, so that the point answers walkable where it is given.
    const float inset = cs * 1e-3f;
    // A search box wholly off the grid leaves an empty range, since the cell lookups answer -1 or
    // the count there, and the result is none.
    const int c0 = std::max(0, ColumnOf(p.x - halfExtents.x));
    const int c1 = std::min(columns_ - 1, ColumnOf(p.x + halfExtents.x));
    const int r0 = std::max(0, RowOf(p.z - halfExtents.z));
    const int r1 = std::min(rows_ - 1, RowOf(p.z + halfExtents.z));
    std::optional<glm::vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto cell = static_cast<size_t>(CellIndex(c, r));
            if (!walkable_[cell] || std::fabs(height_[cell] - p.y) > halfExtents.y) continue;
            const glm::vec2 lo = CellCentre(c, r) - glm::vec2(cs * 0.5f - inset);
            const glm::vec2 hi = lo + glm::vec2(cs - 2.0f * inset);
            // Clamping p to the inset cell gives that cell's nearest point in the plane. For a
            // cell from 0 to 0.25, x ends up between 0.00025 and 0.24975.
            const glm::vec3 q{std::clamp(p.x, lo.x, hi.x), height_[cell], std::clamp(p.z, lo.y, hi.y)};
            // Cells at the rim lie only partly within the search box, so the point itself is
            // tested too.
            if (std::fabs(q.x - p.x) > halfExtents.x || std::fabs(q.z - p.z) > halfExtents.z) continue;
            const glm::vec3 d = q - p;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            // Compares squared distances, height included. On a tie the cell met first, in the
            // lower row and then the lower column, stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = q;
            }
        }
    }
    return best;
}

// The tolerance works both ways: with ground at 1 and tolerance 0.5, heights of 0.6 and 1.4 pass
// and 1.6 fails.
bool NavGrid::IsWalkable(glm::vec3 p, float heightTolerance) const {
    if (!Finite(p)) return false;
    const int c = ColumnOf(p.x);
    const int r = RowOf(p.z);
    return Walkable(c, r) && std::fabs(height_[static_cast<size_t>(CellIndex(c, r))] - p.y) <= heightTolerance;
}

}  // namespace engine
