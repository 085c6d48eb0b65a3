/*
 * Bakes small hand-built geometries into a grid and checks which points an agent may stand on,
 * which inputs the bake refuses, and where a nearby point snaps to. Each test builds its geometry
 * first, bakes it, and asserts that the bake succeeded before touching the grid, since a refused
 * bake carries an error text instead. The shared road spans x from -7 to 7 and z from -70 to 5,
 * and the expected results are worked out from those edges and the wreck's box.
 */
#include "platform/nav/nav_grid.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "road_fixture.h"

namespace engine {
namespace {

using test::kWreck;
using test::RoadGeometry;

TEST(NavGridBake, RoadBakesWithTheWreckAndTheEdgesKeptClear) {
    NavGeometry road = RoadGeometry();
    road.AddObstacle({-3.0f, 3.5f, -40.0f}, {1.0f, 0.5f, 1.0f});  // a sign overhead, walked under
    road.AddObstacle({-3.0f, 0.1f, -50.0f}, {1.0f, 0.1f, 1.0f});  // a kerb, walked over
    const NavBakeResult baked = NavGrid::Bake(road);
    ASSERT_TRUE(baked) << baked.error;
    const NavGrid& grid = *baked.grid;
    // Read back from the baked grid so the clearance cases follow the radius actually used. The
    // wreck spans x 0.5 to 3.5, so half a radius past 3.5 must be blocked, while a radius plus 0.3
    // short of 0.5 must be free.
    const float r = grid.Settings().agentRadius;

    struct Case {
        const char* what;
        glm::vec3 point;
        bool walkable;
    };
    const Case cases[] = {
        {"the gunner's spot", {0.0f, 0.0f, 0.0f}, true},
        {"the spawn line", {-5.0f, 0.0f, -60.0f}, true},
        {"beside the wreck", {kWreck.center.x - kWreck.halfExtents.x - r - 0.3f, 0.0f, -30.0f}, true},
        {"inside the wreck", {kWreck.center.x, 0.0f, kWreck.center.z}, false},
        {"within a radius of the wreck", {kWreck.center.x + kWreck.halfExtents.x + r * 0.5f, 0.0f, -30.0f}, false},
        {"within a radius of the road edge", {test::kRoadHalfWidth - r * 0.5f, 0.0f, -20.0f}, false},
        {"off the road", {10.0f, 0.0f, -20.0f}, false},
        {"under the sign", {-3.0f, 0.0f, -40.0f}, true},
        {"on the kerb", {-3.0f, 0.0f, -50.0f}, true},
        {"beyond its far end", {0.0f, 0.0f, -75.0f}, false},
        {"well above the road", {0.0f, 3.0f, -20.0f}, false},
    };
    for (const Case& c : cases) {
        // A failed row doesn't stop the loop, and its label tells which point disagreed.
        EXPECT_EQ(grid.IsWalkable(c.point), c.walkable) << c.what;
    }
}

TEST(NavGridBake, EitherTriangleWindingIsWalkable) {
    NavGeometry g;
    g.AddRectangle(-5.0f, 5.0f, -5.0f, 5.0f);
    std::swap(g.indices[1], g.indices[2]);  // one triangle now faces down
    const NavBakeResult baked = NavGrid::Bake(g);
    ASSERT_TRUE(baked) << baked.error;
    EXPECT_TRUE(baked.grid->IsWalkable({-2.0f, 0.0f, 2.0f}));
    EXPECT_TRUE(baked.grid->IsWalkable({2.0f, 0.0f, -2.0f}));
}

TEST(NavGridBake, BadInputIsRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavGeometry road = RoadGeometry();
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBakeSettings settings;
        const char* reason;
    };
    // Each of these copies breaks one thing in a road that otherwise bakes, so the reason found
    // can only come from that defect.
    NavGeometry outOfRange = road;
    outOfRange.indices.back() = 99;
    NavGeometry ragged = road;
    ragged.indices.pop_back();
    NavGeometry notFinite = road;
    notFinite.vertices[0].x = nan;
    NavGeometry flatBox = road;
    flatBox.obstacles[0].halfExtents.y = 0.0f;
    NavGeometry wall;
    // All four corners have x = 0, so the surface is upright and offers no ground to stand on.
    wall.vertices = {{0, 0, 0}, {0, 3, 0}, {0, 3, 4}, {0, 0, 4}};
    wall.indices = {0, 1, 2, 0, 2, 3};
    NavGeometry tooSmall;
    // Keeping an agent's radius clear of every edge leaves nothing of a 0.3 by 0.3 patch.
    tooSmall.AddRectangle(0.0f, 0.3f, 0.0f, 0.3f);
    NavGeometry huge;
    huge.AddRectangle(-1000.0f, 1000.0f, -10.0f, 10.0f);

    const Case cases[] = {
        {"no triangles", NavGeometry{}, {}, "no triangles"},
        {"an index past the vertices", outOfRange, {}, "out of range"},
        {"a partial triangle", ragged, {}, "multiple of 3"},
        {"a NaN vertex", notFinite, {}, "not finite"},
        {"an obstacle with no height", flatBox, {}, "obstacle"},
        {"a zero cell size", road, {.cellSize = 0.0f}, "cell size"},
        {"a NaN agent height", road, {.agentHeight = nan}, "agent height"},
        {"a vertical wall only", wall, {}, "no walkable area"},
        {"ground narrower than an agent", tooSmall, {}, "no walkable area"},
        {"an area too large for one tile", huge, {}, "too large"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a line logged by an earlier refusal can't satisfy this
        // one's check.
        LogCapture log;
        const NavBakeResult baked = NavGrid::Bake(c.geometry, c.settings);
        EXPECT_FALSE(baked) << c.what;
        EXPECT_NE(baked.error.find(c.reason), std::string::npos) << c.what << ": " << baked.error;
        EXPECT_TRUE(log.Contains("NavGrid bake")) << c.what;
    }
}

TEST(NavGridQuery, NearestPointSnapsOntoTheRoadWithinReach) {
    const NavBakeResult baked = NavGrid::Bake(RoadGeometry());
    ASSERT_TRUE(baked) << baked.error;
    const NavGrid& grid = *baked.grid;

    const std::optional<glm::vec3> onRoad = grid.NearestPoint({0.0f, 0.0f, -10.0f});
    ASSERT_TRUE(onRoad);
    EXPECT_NEAR(onRoad->x, 0.0f, 1e-3f);
    EXPECT_NEAR(onRoad->z, -10.0f, 1e-3f);

    // One unit past the edge at x = 7. The snapped point must land between 6 and 7, inside the
    // edge by the agent's clearance, with z almost unchanged.
    const std::optional<glm::vec3> offEdge = grid.NearestPoint({8.0f, 0.5f, -10.0f});
    ASSERT_TRUE(offEdge);
    EXPECT_LT(offEdge->x, test::kRoadHalfWidth);
    EXPECT_GT(offEdge->x, test::kRoadHalfWidth - 1.0f);
    EXPECT_NEAR(offEdge->z, -10.0f, 0.1f);
    EXPECT_TRUE(grid.IsWalkable(*offEdge));

    // 13 units past the edge is out of reach, so the result is empty rather than a far-off point.
    EXPECT_FALSE(grid.NearestPoint({20.0f, 0.0f, -10.0f}));
}

}  // namespace
}  // namespace engine
