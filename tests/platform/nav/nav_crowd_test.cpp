/*
 * Simulates agents walking on a baked NavGrid and checks how a NavCrowd moves, packs and rests
 * them. Geometry is baked into a grid, agents join the crowd and get a destination, and repeated
 * Update calls move them until they arrive, press behind others or fall asleep. The fixture shares
 * one road grid among its tests and gives each its own crowd, while tests needing obstacles or a
 * narrow lane bake their own. Watch and AddWave supply the checks and the starting formation for
 * the large crowds. Most queries return optionals, dereferenced only for living agents.
 */
#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "platform/core/log.h"
#include "road_fixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLineZ = 0.0f;  // the gunner's line; the road runs down -z from it

// Distance on the ground plane; height is left out.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A failed bake is recorded with its error but does not end the test, so callers that bake their
// own grid assert on the pointer before using it.
std::shared_ptr<const NavGrid> BakeOrDie(const NavGeometry& geometry) {
    NavBakeResult baked = NavGrid::Bake(geometry);
    EXPECT_TRUE(baked) << baked.error;
    return baked.grid;
}

// Watches every agent of a crowd each frame for the faults that must never happen.
struct Watch {
    // Stays at zero while bodies are apart; positive is the depth by which two circles cut into
    // each other.
    float worstOverlap = 0.0f;
    float worstPast = 0.0f;  // how far anyone got beyond the line
    // Counts sightings, not agents: one agent off the grid during three looks adds three.
    int offGround = 0;

    // Every id has to be alive, since positions are dereferenced, and radii must run parallel to
    // ids. All pairs are compared, 44,850 for 300 agents, so the big tests do not call this every
    // frame.
    void Look(const NavCrowd& crowd, const std::vector<NavAgentId>& ids, const std::vector<float>& radii) {
        std::vector<glm::vec3> at;
        for (NavAgentId id : ids) at.push_back(*crowd.Position(id));
        for (size_t a = 0; a < at.size(); ++a) {
            worstPast = std::max(worstPast, at[a].z - kLineZ);
            if (!crowd.Grid().IsWalkable(at[a])) ++offGround;
            for (size_t b = a + 1; b < at.size(); ++b)
                worstOverlap = std::max(worstOverlap, radii[a] + radii[b] - Flat(at[a], at[b]));
        }
    }
};

// A wave in rows of 15 from the far end of the road, each aiming for its own spot on the line;
// stops at the first agent refused.
std::vector<NavAgentId> AddWave(NavCrowd& crowd, int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> aim(-3.5f, 3.5f);
    std::vector<NavAgentId> ids;
    for (int i = 0; i < count; ++i) {
        // A spacing of 0.85 leaves bodies of radius 0.4 just clear of each other. 300 agents make
        // 20 rows, from z = -68 to about -51.9.
        const glm::vec3 at{-6.0f + 0.85f * static_cast<float>(i % 15), 0.0f,
                           -68.0f + 0.85f * static_cast<float>(i / 15)};
        const NavAgentId id = crowd.AddAgent(at, {.radius = 0.4f, .speed = 2.0f});
        // Callers learn of a refusal from the shorter list. An agent whose destination is refused
        // stays in the crowd but is not listed.
        if (id.IsNull() || !crowd.SetDestination(id, {aim(random), 0.0f, kLineZ})) break;
        ids.push_back(id);
    }
    return ids;
}

class NavCrowdTest : public ::testing::Test {
protected:
    // Baked once for the whole suite. This runs before any fixture object exists, so road_ is
    // ready when crowd_ is initialized from it.
    static void SetUpTestSuite() { road_ = BakeOrDie(test::RoadGeometry()); }
    static void TearDownTestSuite() { road_.reset(); }

    // Runs frames until done() holds or the time runs out; answers whether it held.
    bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        // The condition is tested after each update, so at least one frame runs even if it already
        // holds, and eachFrame sees the last frame too.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            crowd_.Update(kFrame);
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }
    void Run(float seconds) {
        // The condition never holds, so the full time is simulated.
        RunUntil(seconds, [] { return false; });
    }

    static std::shared_ptr<const NavGrid> road_;
    // GoogleTest builds a new fixture object for each test, so no agents carry over.
    NavCrowd crowd_{road_};
};
std::shared_ptr<const NavGrid> NavCrowdTest::road_;

TEST_F(NavCrowdTest, AgentsWalkDownTheRoadToTheirOwnPointsOnTheLine) {
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 9; ++i) {
        const float x = -4.0f + static_cast<float>(i);
        // Starts are spread 1.2 times wider than the goals, so the paths converge. The goals are 1
        // apart, wider than a body of 0.8, so all nine can stand on their own points.
        ids.push_back(crowd_.AddAgent({x * 1.2f, 0.0f, -60.0f}, {.speed = 3.0f}));
        ASSERT_FALSE(ids.back().IsNull());
        goals.push_back({x, 0.0f, kLineZ});
        ASSERT_TRUE(crowd_.SetDestination(ids.back(), goals.back()));
    }
    // The way is about 60 long; the bound leaves one unit of slack.
    EXPECT_GE(*crowd_.RemainingDistance(ids[0]), 59.0f);

    Watch watch;
    const std::vector<float> radii(ids.size(), 0.4f);
    const auto allArrived = [&] {
        return std::all_of(ids.begin(), ids.end(), [&](NavAgentId id) { return crowd_.HasReachedDestination(id); });
    };
    // 60 units at speed 3 take about 20 s, so the limit allows twice that.
    ASSERT_TRUE(RunUntil(40.0f, allArrived, [&] { watch.Look(crowd_, ids, radii); }));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_LT(Flat(*crowd_.Position(ids[i]), goals[i]), 0.25f) << "agent " << i;
        EXPECT_LT(*crowd_.RemainingDistance(ids[i]), 0.05f);
        EXPECT_FALSE(crowd_.IsPressing(ids[i])) << "the way was open";
    }
    EXPECT_LE(watch.worstPast, 0.0f);
    EXPECT_LT(watch.worstOverlap, 0.05f);
    EXPECT_EQ(watch.offGround, 0);
}

// The props a level puts in the way, each crossed by agents starting behind every part of it.
TEST(NavCrowdObstacles, AgentsWalkAroundWhatStandsOnTheRoadNeverThroughIt) {
    struct Case {
        const char* what;
        NavBox box;
    };
    const Case cases[] = {
        {"a wreck in the middle", {{0.0f, 0.7f, -30.0f}, {1.5f, 0.7f, 2.0f}}},
        {"a barrier leaving a gap on the left", {{1.5f, 0.5f, -30.0f}, {5.5f, 0.5f, 0.3f}}},
        {"a car on the shoulder", {{-6.2f, 0.7f, -30.0f}, {0.9f, 0.7f, 2.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavGeometry geometry;
        geometry.AddRectangle(-test::kRoadHalfWidth, test::kRoadHalfWidth, test::kRoadFar, test::kRoadNear);
        geometry.obstacles.push_back(c.box);
        const std::shared_ptr<const NavGrid> grid = BakeOrDie(geometry);
        ASSERT_TRUE(grid);
        NavCrowd crowd(grid);
        std::vector<NavAgentId> ids;
        for (float dx : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
            // Five starts across the box's width, kept on the road: the car's outer edge at -6.2 -
            // 0.9 = -7.1 becomes -6.
            const float x = std::clamp(c.box.center.x + dx * c.box.halfExtents.x, -6.0f, 6.0f);
            // Starts 6 units beyond the far side of the box, so the straight way to the line leads
            // through it.
            ids.push_back(crowd.AddAgent({x, 0.0f, c.box.center.z - c.box.halfExtents.z - 6.0f}, {.speed = 3.0f}));
            ASSERT_FALSE(ids.back().IsNull());
            ASSERT_TRUE(crowd.SetDestination(ids.back(), {x, 0.0f, kLineZ}));
        }
        float worstInside = 0.0f;
        const float r = 0.4f;
        bool arrived = false;
        for (float t = 0.0f; t < 40.0f && !arrived; t += kFrame) {
            crowd.Update(kFrame);
            // Set anew each frame, so all five must have arrived in the same frame to end the
            // loop.
            arrived = true;
            for (NavAgentId id : ids) {
                const glm::vec3 p = *crowd.Position(id);
                // Depth of the agent's centre inside the box grown by its radius, axis by axis.
                // Beside the wreck at x = 1.8 and z = -30, inX is 1.5 + 0.4 - 1.8 = 0.1 and inZ is
                // 2.4. It is inside only if both are positive, so the smaller counts. The grown
                // box has square corners, which makes this stricter than a round body needs.
                const float inX = c.box.halfExtents.x + r - std::fabs(p.x - c.box.center.x);
                const float inZ = c.box.halfExtents.z + r - std::fabs(p.z - c.box.center.z);
                worstInside = std::max(worstInside, std::min(inX, inZ));
                arrived = arrived && crowd.HasReachedDestination(id);
            }
        }
        EXPECT_TRUE(arrived) << "every agent found its way to the line";
        EXPECT_LT(worstInside, 0.02f) << "an agent's body cut into the obstacle";
    }
}

// A whole wave at once, each aiming for its own spot in front of the gunner: the front fills the
// line from edge to edge, the rest stand in rows behind it pressing forward, and nobody overlaps.
TEST_F(NavCrowdTest, ADenseWaveOfThreeHundredFormsRowsAtTheLine) {
    const std::vector<NavAgentId> ids = AddWave(crowd_, 300, 11);
    ASSERT_EQ(ids.size(), 300u);
    Watch watch;
    const std::vector<float> radii(ids.size(), 0.4f);
    int frame = 0;
    // Ends early once no agent is awake; otherwise the check after it reports those still moving.
    RunUntil(
        70.0f, [&] { return crowd_.AwakeCount() == 0; },
        [&] {
            // Every tenth frame keeps the comparison of all pairs affordable, and the look after
            // the run covers the final state.
            if (++frame % 10 == 0) watch.Look(crowd_, ids, radii);
        });
    watch.Look(crowd_, ids, radii);
    EXPECT_EQ(crowd_.AwakeCount(), 0) << "a settled wave rests";
    EXPECT_LT(watch.worstOverlap, 0.05f);
    EXPECT_LE(watch.worstPast, 0.0f);
    EXPECT_EQ(watch.offGround, 0);

    std::vector<float> front;
    float deepest = 0.0f;
    int waiting = 0;
    for (NavAgentId id : ids) {
        const glm::vec3 p = *crowd_.Position(id);
        // Arrival here means standing on the line, not on the exact spot aimed at, as the spread
        // of the front checked below shows.
        if (crowd_.HasReachedDestination(id)) {
            front.push_back(p.x);
            EXPECT_NEAR(p.z, kLineZ, 0.05f);
        } else {
            waiting += crowd_.IsPressing(id) ? 1 : 0;
        }
        deepest = std::max(deepest, kLineZ - p.z);
    }
    std::sort(front.begin(), front.end());
    // Has to stop the test, because front() and back() of an empty vector are undefined.
    ASSERT_FALSE(front.empty());
    // The walkable line is 13 wide: 16 bodies fit, and the front spreads well past the spots aimed at.
    EXPECT_GE(front.size(), 14u);
    EXPECT_LT(front.front(), -5.5f);
    EXPECT_GT(front.back(), 5.5f);
    // Each of the 300 must be either arrived or pressing; one that gave up elsewhere would make
    // the sum fall short.
    EXPECT_EQ(waiting, 300 - static_cast<int>(front.size())) << "everyone behind the front waits, pressing";
    // Rows about 0.7 apart: 300 bodies of 16 a row pack within 14 of the line; stragglers would not.
    EXPECT_LT(deepest, 16.0f);
}

// However the crowd jostles (sliding along the wreck, pressed in rows, parted after being placed
// almost on top of one another), no agent covers more than its speed allows in one step.
TEST_F(NavCrowdTest, NoStepIsLongerThanTheAgentsSpeedAllows) {
    std::vector<NavAgentId> ids = AddWave(crowd_, 300, 5);
    ASSERT_EQ(ids.size(), 300u);
    // Two agents start 0.01 apart though their bodies are 0.8 wide, so the crowd has to part them.
    // The wave's rows end far behind z = -20.
    for (float x : {-1.0f, -0.99f, 3.0f}) {
        ids.push_back(crowd_.AddAgent({x, 0.0f, -20.0f}, {.radius = 0.4f, .speed = 2.0f}));
        ASSERT_TRUE(crowd_.SetDestination(ids.back(), {0.0f, 0.0f, kLineZ}));
    }
    // Placed almost on top of a neighbour four times as fast, it must still be parted at no more
    // than its own speed.
    const NavAgentId slow = crowd_.AddAgent({3.01f, 0.0f, -20.0f}, {.radius = 0.4f, .speed = 0.5f});
    ASSERT_TRUE(crowd_.SetDestination(slow, {0.0f, 0.0f, kLineZ}));
    ids.push_back(slow);
    std::vector<glm::vec3> before;
    // Taken before the first update, so the first step, where the overlaps are parted, is measured
    // too.
    for (NavAgentId id : ids) before.push_back(*crowd_.Position(id));
    float worstShare = 0.0f;
    Run(0.0f);
    RunUntil(
        40.0f, [&] { return crowd_.AwakeCount() == 0; },
        [&] {
            for (size_t i = 0; i < ids.size(); ++i) {
                const glm::vec3 now = *crowd_.Position(ids[i]);
                const float speed = ids[i] == slow ? 0.5f : 2.0f;
                // Share of the allowed step: at speed 2 one frame permits 2 / 60 = 0.033 units,
                // and covering exactly that gives 1.
                worstShare = std::max(worstShare, Flat(now, before[i]) / (speed * kFrame));
                // Moved along each frame, so every step is judged alone and not averaged over the
                // walk.
                before[i] = now;
            }
        });
    // Positions are floats some 60 units from the origin: a step of 0.03 carries rounding of 1e-4.
    EXPECT_LE(worstShare, 1.001f);
}

// A thousand packed from the line back past the wreck: with none left to move, the crowd costs
// nothing, so none may keep itself or its neighbours awake for ever.
TEST(NavCrowdRows, AThousandGatheredAtTheLineAllComeToRest) {
    NavGeometry geometry = test::RoadGeometry();
    geometry.obstacles.push_back({{-4.0f, 1.0f, -45.0f}, {1.0f, 1.0f, 2.0f}});
    const std::shared_ptr<const NavGrid> grid = BakeOrDie(geometry);
    ASSERT_TRUE(grid);
    NavCrowd crowd(grid);
    const std::vector<NavAgentId> ids = AddWave(crowd, 1000, 7);
    ASSERT_EQ(ids.size(), 1000u);
    int frames = 0;
    // The first 60 frames run whatever the awake count says, so a crowd not yet moving cannot pass
    // for a settled one. The limit is 90 s.
    for (; frames < 60 * 90 && (frames < 60 || crowd.AwakeCount() > 0); ++frames) crowd.Update(kFrame);
    EXPECT_EQ(crowd.AwakeCount(), 0) << "still awake after " << frames / 60 << " s";
    Watch watch;
    // One look at the end only: a thousand agents make 499,500 pairs.
    watch.Look(crowd, ids, std::vector<float>(ids.size(), 0.4f));
    EXPECT_LT(watch.worstOverlap, 0.15f) << "a press sixty rows deep squeezes bodies a little, never through";
    EXPECT_LE(watch.worstPast, 0.0f);
    EXPECT_EQ(watch.offGround, 0);
}

TEST(NavCrowdRows, ThoseBehindTakeAPlaceOnTheLineWhenOneOpens) {
    NavGeometry lane;  // three bodies wide once its edges are kept clear
    lane.AddRectangle(-1.5f, 1.5f, -30.0f, 5.0f);
    const std::shared_ptr<const NavGrid> grid = BakeOrDie(lane);
    ASSERT_TRUE(grid);
    NavCrowd crowd(grid);
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 9; ++i) {
        // Three rows of three, one unit apart, with columns at -0.9, 0 and 0.9.
        ids.push_back(crowd.AddAgent(
            {-0.9f + 0.9f * static_cast<float>(i % 3), 0.0f, -20.0f - static_cast<float>(i / 3)}, {.speed = 2.0f}));
        // All nine aim at the same point, so they have to share out the line among themselves.
        ASSERT_TRUE(crowd.SetDestination(ids.back(), {0.0f, 0.0f, kLineZ}));
    }
    // Captures ids by reference, so after the erase below it counts only the agents that remain.
    const auto arrived = [&] {
        return static_cast<int>(
            std::count_if(ids.begin(), ids.end(), [&](NavAgentId id) { return crowd.HasReachedDestination(id); }));
    };
    for (int i = 0; i < 60 * 20; ++i) crowd.Update(kFrame);
    ASSERT_EQ(arrived(), 3) << "the front row fills the lane";
    EXPECT_EQ(crowd.AwakeCount(), 0);

    NavAgentId gone{};
    for (NavAgentId id : ids) {
        // The middle one is removed because its place has a neighbour on either side and can only
        // be filled from behind.
        if (crowd.HasReachedDestination(id) && std::fabs(crowd.Position(id)->x) < 0.3f) gone = id;
    }
    ASSERT_FALSE(gone.IsNull()) << "someone stands in the middle of the front";
    ASSERT_TRUE(crowd.Remove(gone));
    // The id is dead from here on, so it leaves the list of those counted.
    ids.erase(std::find(ids.begin(), ids.end(), gone));
    // With the middle gone two remain arrived; the loop ends as soon as a third steps up, or after
    // 3 s.
    for (int i = 0; i < 60 * 3 && arrived() < 3; ++i) crowd.Update(kFrame);
    EXPECT_EQ(arrived(), 3) << "one from behind stepped into the place";
    for (int i = 0; i < 60 * 3; ++i) crowd.Update(kFrame);
    EXPECT_EQ(crowd.AwakeCount(), 0) << "and the rows rest again";
}

TEST(NavCrowdDeterminism, TheSameWaveWalksTheSameWay) {
    const std::shared_ptr<const NavGrid> grid = BakeOrDie(test::RoadGeometry());
    ASSERT_TRUE(grid);
    // Builds the crowd and the generator afresh for each run; only the constant grid is shared, so
    // a run depends on nothing but its seed.
    const auto play = [&](unsigned seed) {
        NavCrowd crowd(grid);
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> x(-4.0f, 4.0f);
        std::vector<NavAgentId> ids;
        for (int i = 0; i < 120; ++i) {
            // Rows are only 0.3 apart, closer than a body is wide, so parting overlapping agents
            // is part of what must repeat.
            ids.push_back(
                crowd.AddAgent({x(random), 0.0f, -60.0f + 0.3f * static_cast<float>(i % 20)}, {.speed = 2.5f}));
            crowd.SetDestination(ids.back(), {x(random), 0.0f, kLineZ});
        }
        std::vector<glm::vec3> at;
        for (int f = 0; f < 60 * 30; ++f) {
            crowd.Update(kFrame);
            if (f == 60 * 10) crowd.Remove(ids[5]);  // a kill mid-way wakes and reshuffles the rows
        }
        for (NavAgentId id : ids) at.push_back(crowd.Position(id).value_or(glm::vec3(-1.0f)));
        return at;
    };
    const std::vector<glm::vec3> first = play(3);
    // Exact comparison of floats: the least difference in order or arithmetic between two runs
    // would show after 30 s.
    EXPECT_EQ(play(3), first);
    // Another seed has to end differently, or the equality above would prove nothing.
    EXPECT_NE(play(4), first);
}

TEST_F(NavCrowdTest, AStandingAgentIsNotShovedByThosePressingBehindIt) {
    // A zombie stopped to attack stands at its own spot; those behind must walk round or wait.
    const NavAgentId standing = crowd_.AddAgent({0.0f, 0.0f, -5.0f});
    // Aiming at its own position counts as arrival at once, before any update.
    ASSERT_TRUE(crowd_.SetDestination(standing, *crowd_.Position(standing)));
    EXPECT_TRUE(crowd_.HasReachedDestination(standing));
    std::vector<NavAgentId> behind;
    for (float x : {-0.3f, 0.0f, 0.3f}) {
        // The outer two start at z = -13.2 and the middle one at -12. Their goal at -4 lies just
        // beyond the standing agent at -5, so the direct way runs through it.
        behind.push_back(crowd_.AddAgent({x, 0.0f, -12.0f - std::fabs(x) * 4.0f}, {.speed = 3.0f}));
        crowd_.SetDestination(behind.back(), {0.0f, 0.0f, -4.0f});
    }
    const glm::vec3 spot = *crowd_.Position(standing);
    Run(8.0f);
    // Exact equality, so even a tiny push fails.
    EXPECT_EQ(*crowd_.Position(standing), spot);
    // Two radii of 0.4 make 0.8, less the 0.05 of overlap the crowd tests tolerate.
    for (NavAgentId id : behind) EXPECT_GE(Flat(*crowd_.Position(id), spot), 0.8f - 0.05f);
}

TEST_F(NavCrowdTest, WarpMovesAtOnceAndTheAgentWalksOnFromThere) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -60.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, kLineZ}));
    Run(1.0f);
    ASSERT_GT(glm::length(*crowd_.Velocity(id)), 1.0f);

    ASSERT_TRUE(crowd_.Warp(id, {-3.0f, 0.0f, -5.0f}));
    EXPECT_LT(Flat(*crowd_.Position(id), {-3.0f, 0.0f, -5.0f}), 1e-3f);
    // Warp also clears the velocity, so the agent starts again from rest while keeping its
    // destination.
    EXPECT_EQ(glm::length(*crowd_.Velocity(id)), 0.0f);
    EXPECT_TRUE(RunUntil(5.0f, [&] { return crowd_.HasReachedDestination(id); }));

    const glm::vec3 before = *crowd_.Position(id);
    EXPECT_FALSE(crowd_.Warp(id, {40.0f, 0.0f, -5.0f})) << "far off the road";
    // A refused warp leaves the agent where it was.
    EXPECT_EQ(*crowd_.Position(id), before);
}

TEST_F(NavCrowdTest, WarpingToItselfAndAimingThereStopsTheAgentWhereItIs) {
    const NavAgentId id = crowd_.AddAgent({1.0f, 0.0f, -20.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {1.0f, 0.0f, kLineZ}));
    Run(1.5f);

    const glm::vec3 here = *crowd_.Position(id);
    // The warp takes away the walking speed, and the new destination leaves no distance to cover.
    // The agent then counts as arrived, not as pressing.
    ASSERT_TRUE(crowd_.Warp(id, here));
    ASSERT_TRUE(crowd_.SetDestination(id, here));
    Run(2.0f);
    EXPECT_LT(Flat(*crowd_.Position(id), here), 1e-4f);
    EXPECT_TRUE(crowd_.HasReachedDestination(id));
    EXPECT_FALSE(crowd_.IsPressing(id));
}

TEST_F(NavCrowdTest, StopHoldsTheAgentAndResumeCarriesOn) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -20.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, kLineZ}));
    Run(1.0f);

    ASSERT_TRUE(crowd_.Stop(id));
    EXPECT_TRUE(crowd_.IsStopped(id));
    const glm::vec3 held = *crowd_.Position(id);
    Run(1.0f);
    EXPECT_EQ(*crowd_.Position(id), held);
    // Being stopped is not arriving. The destination is kept, which is why Resume needs no new
    // one.
    EXPECT_FALSE(crowd_.HasReachedDestination(id));
    EXPECT_TRUE(crowd_.Destination(id));

    ASSERT_TRUE(crowd_.Resume(id));
    EXPECT_TRUE(RunUntil(10.0f, [&] { return crowd_.HasReachedDestination(id); }));
}

TEST_F(NavCrowdTest, SpeedSetsHowFastTheAgentWalks) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -65.0f}, {.speed = 2.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, kLineZ}));
    // Two seconds give the agent time to reach its full speed before it is measured.
    Run(2.0f);
    EXPECT_NEAR(glm::length(*crowd_.Velocity(id)), 2.0f, 0.05f);

    ASSERT_TRUE(crowd_.SetSpeed(id, 1.0f));
    Run(1.0f);
    EXPECT_NEAR(glm::length(*crowd_.Velocity(id)), 1.0f, 0.05f);
    // A negative speed is refused.
    EXPECT_FALSE(crowd_.SetSpeed(id, -1.0f));
}

TEST_F(NavCrowdTest, StaleAndNullIdsAnswerInvalid) {
    const NavAgentId first = crowd_.AddAgent({0.0f, 0.0f, -10.0f});
    ASSERT_TRUE(crowd_.Remove(first));
    const NavAgentId second = crowd_.AddAgent({1.0f, 0.0f, -10.0f});
    // Both ids name the same slot, so only the generation tells the old one from the new.
    ASSERT_EQ(second.index1, first.index1) << "the slot is reused";
    ASSERT_NE(second, first);

    // The removed agent's id and a default one must both be turned down by every call, without
    // touching the agent now in the slot.
    for (NavAgentId dead : {first, NavAgentId{}}) {
        EXPECT_FALSE(crowd_.IsValid(dead));
        EXPECT_FALSE(crowd_.Position(dead));
        EXPECT_FALSE(crowd_.Velocity(dead));
        EXPECT_FALSE(crowd_.State(dead));
        EXPECT_FALSE(crowd_.RemainingDistance(dead));
        EXPECT_FALSE(crowd_.SetDestination(dead, {0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(crowd_.Warp(dead, {0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(crowd_.SetSpeed(dead, 1.0f));
        EXPECT_FALSE(crowd_.Stop(dead));
        EXPECT_FALSE(crowd_.Remove(dead));
    }
    // The generation is a current one, so only the check of the index can reject this.
    EXPECT_FALSE(crowd_.IsValid({second.index1 + 1000, second.generation})) << "an index past the crowd";
    EXPECT_TRUE(crowd_.IsValid(second));
    EXPECT_EQ(crowd_.Position(second)->x, 1.0f);
    // The removed agent is no longer counted, and none of the refused calls changed the number.
    EXPECT_EQ(crowd_.AgentCount(), 1);
}

TEST_F(NavCrowdTest, AgentsFarFromTheRoadAreRefused) {
    LogCapture log;
    // Refusal shows as a null id together with a logged message.
    EXPECT_TRUE(crowd_.AddAgent({30.0f, 0.0f, -10.0f}).IsNull());
    EXPECT_TRUE(log.Contains("not close enough"));
    const NavAgentId id = crowd_.AddAgent({7.5f, 0.0f, -10.0f});
    ASSERT_FALSE(id.IsNull()) << "just off the edge snaps onto the road";
    EXPECT_TRUE(road_->IsWalkable(*crowd_.Position(id)));
    EXPECT_FALSE(crowd_.SetDestination(id, {30.0f, 0.0f, -10.0f}));
    // A refused destination leaves the agent with none.
    EXPECT_FALSE(crowd_.Destination(id));
}

// No capacity to run out of: the crowd holds whatever the zombie pool sends.
TEST_F(NavCrowdTest, AThousandAgentsJoinAndAllOfThemWalk) {
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 1000; ++i) {
        // 25 columns and 40 rows at 0.5 spacing, reaching to z = -48.5. The radius of 0.2 makes
        // bodies 0.4 wide, so all fit without touching.
        const float x = -6.0f + 0.5f * static_cast<float>(i % 25);
        const float z = -68.0f + 0.5f * static_cast<float>(i / 25);
        ids.push_back(crowd_.AddAgent({x, 0.0f, z}, {.radius = 0.2f}));
        ASSERT_FALSE(ids.back().IsNull()) << "agent " << i;
        crowd_.SetDestination(ids.back(), {x, 0.0f, kLineZ});
    }
    EXPECT_EQ(crowd_.AgentCount(), 1000);
    Run(2.0f);
    int moved = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Works out each agent's starting row again and asks for more than one unit of progress
        // towards the line, so one stuck in the middle of the pack would be noticed.
        if (crowd_.Position(ids[i])->z > -68.0f + 0.5f * static_cast<float>(i / 25) + 1.0f) ++moved;
    }
    EXPECT_EQ(moved, 1000);
}

}  // namespace
}  // namespace engine
