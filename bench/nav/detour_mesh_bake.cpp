// Baking: walkable triangles -> voxels -> regions -> polygons -> one Detour tile.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "detour_mesh.h"
#include "detour_mesh_impl.h"
#include "platform/core/log.h"

namespace navpeer {

using engine::Log;
using engine::LogLevel;
namespace {

// One tile holds the whole level; Detour stores voxel coordinates in 16 bits.
constexpr int kMaxGridCells = 4096;
// The default dtQueryFilter accepts a polygon with at least one flag bit set and passes over those
// with none, so walkable polygons need this bit.
constexpr unsigned short kWalkableFlag = 1;
// Size of the query's node pool, which bounds how far a single path search can spread.
constexpr int kQueryNodes = 2048;

// Passes Recast's warnings and errors on to the engine log and drops its progress messages.
class RecastLog : public rcContext {
public:
    RecastLog() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        const std::string text = "DetourMesh bake: " + std::string(msg, static_cast<size_t>(len));
        Log::Write(category == RC_LOG_ERROR ? LogLevel::Error : LogLevel::Warning, text);
    }
};

// The free function is a template argument, so these owners store no function pointer and every
// early return below releases its Recast object.
template <typename T, void (*Free)(T*)>
struct RecastDeleter {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the first problem found, or an empty string when the settings can be used.
std::string CheckSettings(const DetourBakeSettings& s) {
    // Written as !(x > 0) so that NaN fails too.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f)) return "cell size and height must be > 0";
    if (!(s.agentHeight > 0.0f)) return "agent height must be > 0";
    if (!(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f)) return "agent radius and climb must be >= 0";
    // 90 itself is excluded: its cosine is about zero, and WalkableAreas would then let
    // near-vertical triangles through.
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "agent slope must be in [0, 90)";
    return {};
}

// Must pass before MakeConfig and Rasterize run, since they read the first vertex and follow the
// indices without checks of their own.
std::string CheckGeometry(const NavGeometry& g) {
    if (g.vertices.empty() || g.indices.empty()) return "no triangles";
    if (g.indices.size() % 3 != 0) return "index count is not a multiple of 3";
    // Recast takes counts and indices as int; with this bound and the range check below, every
    // index fits.
    if (g.vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return "too many vertices";
    for (std::uint32_t i : g.indices) {
        if (i >= g.vertices.size()) return "index " + std::to_string(i) + " is out of range";
    }
    for (const glm::vec3& v : g.vertices) {
        if (!Finite(v)) return "a vertex is not finite";
    }
    for (const NavBox& b : g.obstacles) {
        if (!Finite(b.center) || !(b.halfExtents.x > 0.0f && b.halfExtents.y > 0.0f && b.halfExtents.z > 0.0f)) {
            return "an obstacle box has a non-positive or non-finite size";
        }
    }
    return {};
}

// Turns world units into voxel counts. Height and radius round up and climb rounds down, so
// rounding never grants an agent more room or a higher step than asked: with 0.2 cells a radius of
// 0.5 becomes 3 cells, and with 0.1 cell height a climb of 0.25 becomes 2.
rcConfig MakeConfig(const DetourBakeSettings& s, const NavGeometry& g) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells, so they scale with the cell size: at 0.2 an isolated region under
    // 64 cells, 2.56 square units, is dropped, and one under 400 cells, 16 square units, is merged
    // into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices Detour allows in a polygon; a higher value makes
    // dtCreateNavMeshData fail.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(&g.vertices[0].x, static_cast<int>(g.vertices.size()), cfg.bmin, cfg.bmax);
    // A flat road has no height range; give the voxels room above and below it.
    cfg.bmin[1] -= s.cellHeight;
    cfg.bmax[1] += s.agentHeight;
    // One spare cell on each side of the ground plane, so that the outermost triangles lie inside
    // the grid.
    for (int axis : {0, 2}) {
        cfg.bmin[axis] -= s.cellSize;
        cfg.bmax[axis] += s.cellSize;
    }
    // cfg.height is the cell count along z, not a vertical size. Ground of 14 by 75 units at 0.2
    // gives 14.4 / 0.2 = 72 by 75.4 / 0.2 = 377 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Our own slope test, on the absolute normal, so that triangles of either winding count.
std::vector<unsigned char> WalkableAreas(const NavGeometry& g, float maxSlopeDegrees) {
    // The smallest upward share of a unit normal that still counts as ground, about 0.707 for 45
    // degrees.
    const float minUp = std::cos(maxSlopeDegrees / 180.0f * 3.14159265f);
    std::vector<unsigned char> areas(g.indices.size() / 3, RC_NULL_AREA);
    for (size_t t = 0; t < areas.size(); ++t) {
        const glm::vec3 a = g.vertices[g.indices[t * 3]];
        const glm::vec3 e0 = g.vertices[g.indices[t * 3 + 1]] - a;
        const glm::vec3 e1 = g.vertices[g.indices[t * 3 + 2]] - a;
        const float nx = e0.y * e1.z - e0.z * e1.y;
        const float ny = e0.z * e1.x - e0.x * e1.z;
        const float nz = e0.x * e1.y - e0.y * e1.x;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Scaling the limit by the length saves normalising. A flat triangle has |ny| equal to the
        // length and passes, a wall has 0 and fails, and a triangle without area keeps
        // RC_NULL_AREA.
        if (length > 0.0f && std::fabs(ny) >= minUp * length) areas[t] = RC_WALKABLE_AREA;
    }
    return areas;
}

struct Voxels {
    Heightfield solid{rcAllocHeightfield()};
    CompactHeightfield compact{rcAllocCompactHeightfield()};
};

bool Rasterize(RecastLog& ctx, const rcConfig& cfg, const NavGeometry& g, const DetourBakeSettings& s, Voxels& vox) {
    if (!vox.solid ||
        !rcCreateHeightfield(&ctx, *vox.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return false;
    }
    const std::vector<int> tris(g.indices.begin(), g.indices.end());
    const std::vector<unsigned char> areas = WalkableAreas(g, s.agentMaxSlope);
    // Triangles that are too steep are rasterised as well, marked unwalkable, so they still take
    // up space and block what is beneath them.
    if (!rcRasterizeTriangles(&ctx, &g.vertices[0].x, static_cast<int>(g.vertices.size()), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *vox.solid, cfg.walkableClimb)) {
        return false;
    }
    // This filter goes first because it marks spans walkable again when they are within climbing
    // height of walkable ones, such as kerbs. Run later, it could undo the two below, which clear
    // ledges and places too low to stand in.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *vox.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *vox.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *vox.solid);
    return true;
}

bool CarveAndErode(RecastLog& ctx, const rcConfig& cfg, const NavGeometry& g, Voxels& vox) {
    if (!vox.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *vox.solid, *vox.compact)) {
        return false;
    }
    // The compact field holds its own copy of the data, so the larger solid one can go before the
    // remaining steps allocate.
    vox.solid.reset();
    // Boxes are cleared before erosion, so the agent radius is kept from them as from the edges.
    for (const NavBox& box : g.obstacles) {
        const glm::vec3 lo = box.center - box.halfExtents;
        const glm::vec3 hi = box.center + box.halfExtents;
        // Only floors inside the box's height range are cleared: a box centred at height 1 with
        // half height 1 covers 0 to 2, and one hanging above the ground leaves it walkable.
        rcMarkBoxArea(&ctx, &lo.x, &hi.x, RC_NULL_AREA, *vox.compact);
    }
    // The order is fixed: the distance field must measure the eroded area, and the regions are
    // grown from that field. The border size is 0 because a single tile has no neighbours to join.
    return rcErodeWalkableArea(&ctx, cfg.walkableRadius, *vox.compact) && rcBuildDistanceField(&ctx, *vox.compact) &&
           rcBuildRegions(&ctx, *vox.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
}

struct Polygons {
    PolyMesh mesh{rcAllocPolyMesh()};
    PolyMeshDetail detail{rcAllocPolyMeshDetail()};
};

// Traces the regions into contours, joins those into convex polygons, then samples heights for the
// detail mesh. The last step reads the compact voxels again, so they must still be alive here.
bool BuildPolygons(RecastLog& ctx, const rcConfig& cfg, Voxels& vox, Polygons& out) {
    ContourSet contours{rcAllocContourSet()};
    if (!contours || !out.mesh || !out.detail) return false;
    if (!rcBuildContours(&ctx, *vox.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.mesh)) return false;
    if (!rcBuildPolyMeshDetail(&ctx, *out.mesh, *vox.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *out.detail)) {
        return false;
    }
    // Recast leaves the flags at zero for the caller to fill; without this loop the queries would
    // find no polygon.
    for (int i = 0; i < out.mesh->npolys; ++i) {
        if (out.mesh->areas[i] == RC_WALKABLE_AREA) out.mesh->flags[i] = kWalkableFlag;
    }
    return true;
}

// Returns an empty string on success. On failure, whatever was already stored in impl is freed by
// its destructor.
std::string BuildDetour(const rcConfig& cfg, const DetourBakeSettings& s, const Polygons& polys,
                        DetourMesh::Impl& impl) {
    const rcPolyMesh& pm = *polys.mesh;
    const rcPolyMeshDetail& dm = *polys.detail;
    dtNavMeshCreateParams params{};
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // These three are world units, unlike the voxel counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    // The polygon vertices are cell offsets from this corner, so the bounds come from the polygon
    // mesh itself.
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    // Copies the arrays into one new buffer, so the Recast meshes may be freed once this function
    // returns.
    if (!dtCreateNavMeshData(&params, &data, &size)) return "Detour could not build the tile";
    impl.mesh = dtAllocNavMesh();
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // init only takes ownership when it succeeds
        return "Detour could not load the tile";
    }
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, kQueryNodes))) return "Detour query init failed";
    impl.polygons = pm.npolys;
    return {};
}

// Runs the steps in order and returns the first error, or an empty string when impl is ready to
// use.
std::string BakeInto(const NavGeometry& geometry, const DetourBakeSettings& settings, DetourMesh::Impl& impl) {
    if (std::string error = CheckSettings(settings); !error.empty()) return error;
    if (std::string error = CheckGeometry(geometry); !error.empty()) return error;
    const rcConfig cfg = MakeConfig(settings, geometry);
    // At the default cell size of 0.2 the limit is about 819 units along either side.
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        return "area of " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) +
               " cells is too large for one tile; raise the cell size";
    }
    RecastLog ctx;
    Voxels voxels;
    if (!Rasterize(ctx, cfg, geometry, settings, voxels)) return "rasterising failed";
    if (!CarveAndErode(ctx, cfg, geometry, voxels)) return "building regions failed";
    Polygons polys;
    if (!BuildPolygons(ctx, cfg, voxels, polys)) return "building polygons failed";
    // Detour would refuse a mesh without polygons anyway; checking here gives a message that names
    // the cause.
    if (polys.mesh->npolys == 0) return "no walkable area is left";
    return BuildDetour(cfg, settings, polys, impl);
}

}  // namespace

DetourBakeResult DetourMesh::Bake(const NavGeometry& geometry, const DetourBakeSettings& settings) {
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    std::string error = BakeInto(geometry, settings, *impl);
    if (!error.empty()) {
        // Logged before the return below moves the text away.
        Log::Error("DetourMesh bake: " + error);
        return {nullptr, std::move(error)};
    }
    // The constructor is private, so std::make_shared could not reach it.
    return {std::shared_ptr<DetourMesh>(new DetourMesh(std::move(impl))), {}};
}

}  // namespace navpeer
