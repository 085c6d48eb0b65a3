#include "platform/nav/nav_crowd.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "road_fixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavCrowdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        NavBakeResult baked = NavMesh::Bake(test::RoadGeometry());
        ASSERT_TRUE(baked) << baked.error;
        road_ = baked.mesh;
    }
    static void TearDownTestSuite() { road_.reset(); }

    // Runs frames until done() holds or the time runs out; answers whether it held.
    bool RunUntil(float seconds, const std::function<bool()>& done, const std::function<void()>& eachFrame = {}) {
        for (float t = 0.0f; t < seconds; t += kFrame) {
            crowd_.Update(kFrame);
            if (eachFrame) eachFrame();
            if (done()) return true;
        }
        return false;
    }

    static std::shared_ptr<NavMesh> road_;
    NavCrowd crowd_{road_};
};
std::shared_ptr<NavMesh> NavCrowdTest::road_;

TEST_F(NavCrowdTest, AgentsWalkDownTheRoadToTheirOwnDestinations) {
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> goals;
    for (int i = 0; i < 9; ++i) {
        const float x = -4.0f + static_cast<float>(i);
        ids.push_back(crowd_.AddAgent({x * 1.2f, 0.0f, -60.0f}, {.speed = 3.0f}));
        ASSERT_FALSE(ids.back().IsNull());
        goals.push_back({x, 0.0f, 0.0f});
        ASSERT_TRUE(crowd_.SetDestination(ids.back(), goals.back()));
    }
    crowd_.Update(kFrame);
    const float startRemaining = *crowd_.RemainingDistance(ids[0]);
    EXPECT_GE(startRemaining, 59.0f);

    const auto allArrived = [&] {
        for (NavAgentId id : ids) {
            if (!crowd_.HasReachedDestination(id)) return false;
        }
        return true;
    };
    ASSERT_TRUE(RunUntil(60.0f, allArrived));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_LT(Flat(*crowd_.Position(ids[i]), goals[i]), 0.25f) << "agent " << i;
        EXPECT_LT(*crowd_.RemainingDistance(ids[i]), 0.25f);
    }
}

TEST_F(NavCrowdTest, AgentBehindTheWreckWalksAroundItNeverThroughIt) {
    const NavBox& wreck = test::kWreck;
    const NavAgentId id = crowd_.AddAgent({wreck.center.x, 0.0f, -50.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {wreck.center.x, 0.0f, -10.0f}));
    crowd_.Update(kFrame);
    crowd_.Update(kFrame);
    EXPECT_GT(*crowd_.RemainingDistance(id), 40.0f) << "the path bends around the wreck";

    float worstInside = 0.0f;
    const auto track = [&] {
        const glm::vec3 p = *crowd_.Position(id);
        const float dx = wreck.halfExtents.x + 0.4f - std::fabs(p.x - wreck.center.x);
        const float dz = wreck.halfExtents.z + 0.4f - std::fabs(p.z - wreck.center.z);
        worstInside = std::max(worstInside, std::min(dx, dz));
    };
    ASSERT_TRUE(RunUntil(30.0f, [&] { return crowd_.HasReachedDestination(id); }, track));
    EXPECT_LT(worstInside, 0.05f) << "the agent's body cut into the wreck";
}

TEST_F(NavCrowdTest, AgentsCrowdingTheGunnerKeepApart) {
    std::vector<NavAgentId> ids;
    std::vector<float> radii;
    for (int i = 0; i < 60; ++i) {
        const float r = i % 3 == 0 ? 0.5f : 0.35f;
        const float x = -6.0f + static_cast<float>(i % 12);
        const float z = -40.0f - 2.0f * static_cast<float>(i / 12);
        ids.push_back(crowd_.AddAgent({x, 0.0f, z}, {.radius = r, .speed = 4.0f, .stoppingDistance = 1.0f}));
        radii.push_back(r);
        ASSERT_TRUE(crowd_.SetDestination(ids.back(), {0.0f, 0.0f, 0.0f}));
    }
    RunUntil(40.0f, [] { return false; });

    float worstOverlap = 0.0f;
    for (size_t a = 0; a < ids.size(); ++a) {
        const glm::vec3 pa = *crowd_.Position(ids[a]);
        EXPECT_TRUE(road_->IsOnMesh(pa)) << "agent " << a << " left the road";
        EXPECT_LT(Flat(pa, {0, 0, 0}), 10.0f) << "agent " << a << " never came near the gunner";
        for (size_t b = a + 1; b < ids.size(); ++b) {
            const float gap = Flat(pa, *crowd_.Position(ids[b])) - (radii[a] + radii[b]);
            worstOverlap = std::max(worstOverlap, -gap);
        }
    }
    EXPECT_LT(worstOverlap, 0.05f);
}

// A whole wave packed in rows, each zombie aiming at its own spot on the line in front of the gunner:
// so many agents share a neighbour cell that a coarse grid loses the ones actually touching.
TEST_F(NavCrowdTest, ADenseWaveGatheredOnTheLineKeepsApart) {
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 150; ++i) {
        const glm::vec3 at{-6.0f + 0.85f * static_cast<float>(i % 15), 0.0f, -60.0f + 0.85f * static_cast<float>(i / 15)};
        ids.push_back(crowd_.AddAgent(at, {.radius = 0.4f, .speed = 3.0f}));
        ASSERT_TRUE(crowd_.SetDestination(ids.back(), {-3.5f + 7.0f * static_cast<float>(i % 29) / 28.0f, 0.0f, 0.0f}));
    }
    RunUntil(40.0f, [] { return false; });

    float worstOverlap = 0.0f;
    for (size_t a = 0; a < ids.size(); ++a) {
        const glm::vec3 pa = *crowd_.Position(ids[a]);
        EXPECT_GT(pa.z, -20.0f) << "agent " << a << " never reached the gathering";
        for (size_t b = a + 1; b < ids.size(); ++b) worstOverlap = std::max(worstOverlap, 0.8f - Flat(pa, *crowd_.Position(ids[b])));
    }
    EXPECT_LT(worstOverlap, 0.05f);
}

TEST_F(NavCrowdTest, WarpMovesAtOnceAndTheDestinationIsReplannedFromThere) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -60.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, 0.0f}));
    RunUntil(1.0f, [] { return false; });
    ASSERT_GT(glm::length(*crowd_.Velocity(id)), 1.0f);

    ASSERT_TRUE(crowd_.Warp(id, {-3.0f, 0.0f, -5.0f}));
    EXPECT_LT(Flat(*crowd_.Position(id), {-3.0f, 0.0f, -5.0f}), 1e-3f);
    EXPECT_EQ(glm::length(*crowd_.Velocity(id)), 0.0f);
    EXPECT_TRUE(RunUntil(5.0f, [&] { return crowd_.HasReachedDestination(id); }));

    const glm::vec3 before = *crowd_.Position(id);
    EXPECT_FALSE(crowd_.Warp(id, {40.0f, 0.0f, -5.0f})) << "far off the road";
    EXPECT_EQ(*crowd_.Position(id), before);
}

TEST_F(NavCrowdTest, WarpingToItselfAndAimingThereStopsTheAgentWhereItIs) {
    const NavAgentId id = crowd_.AddAgent({1.0f, 0.0f, -30.0f + 10.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {1.0f, 0.0f, 0.0f}));
    RunUntil(1.5f, [] { return false; });

    const glm::vec3 here = *crowd_.Position(id);
    ASSERT_TRUE(crowd_.Warp(id, here));
    ASSERT_TRUE(crowd_.SetDestination(id, here));
    RunUntil(2.0f, [] { return false; });
    EXPECT_LT(Flat(*crowd_.Position(id), here), 0.05f);
    EXPECT_TRUE(crowd_.HasReachedDestination(id));
}

TEST_F(NavCrowdTest, StopHoldsTheAgentAndResumeCarriesOn) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -20.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, 0.0f}));
    RunUntil(1.0f, [] { return false; });

    ASSERT_TRUE(crowd_.Stop(id));
    EXPECT_TRUE(crowd_.IsStopped(id));
    RunUntil(1.0f, [] { return false; });
    const glm::vec3 held = *crowd_.Position(id);
    RunUntil(1.0f, [] { return false; });
    EXPECT_LT(Flat(*crowd_.Position(id), held), 1e-3f);
    EXPECT_FALSE(crowd_.HasReachedDestination(id));
    EXPECT_TRUE(crowd_.Destination(id));

    ASSERT_TRUE(crowd_.Resume(id));
    EXPECT_TRUE(RunUntil(10.0f, [&] { return crowd_.HasReachedDestination(id); }));
}

TEST_F(NavCrowdTest, SpeedSetsHowFastTheAgentWalks) {
    const NavAgentId id = crowd_.AddAgent({0.0f, 0.0f, -65.0f}, {.speed = 2.0f});
    ASSERT_TRUE(crowd_.SetDestination(id, {0.0f, 0.0f, 0.0f}));
    RunUntil(2.0f, [] { return false; });
    EXPECT_NEAR(glm::length(*crowd_.Velocity(id)), 2.0f, 0.05f);

    ASSERT_TRUE(crowd_.SetSpeed(id, 1.0f));
    RunUntil(1.0f, [] { return false; });
    EXPECT_NEAR(glm::length(*crowd_.Velocity(id)), 1.0f, 0.05f);
    EXPECT_FALSE(crowd_.SetSpeed(id, -1.0f));
}

TEST_F(NavCrowdTest, StaleAndNullIdsAnswerInvalid) {
    const NavAgentId first = crowd_.AddAgent({0.0f, 0.0f, -10.0f});
    ASSERT_TRUE(crowd_.Remove(first));
    const NavAgentId second = crowd_.AddAgent({1.0f, 0.0f, -10.0f});
    ASSERT_EQ(second.index1, first.index1) << "the slot is reused";
    ASSERT_NE(second, first);

    for (NavAgentId dead : {first, NavAgentId{}}) {
        EXPECT_FALSE(crowd_.IsValid(dead));
        EXPECT_FALSE(crowd_.Position(dead));
        EXPECT_FALSE(crowd_.Velocity(dead));
        EXPECT_FALSE(crowd_.RemainingDistance(dead));
        EXPECT_FALSE(crowd_.SetDestination(dead, {0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(crowd_.Warp(dead, {0.0f, 0.0f, 0.0f}));
        EXPECT_FALSE(crowd_.SetSpeed(dead, 1.0f));
        EXPECT_FALSE(crowd_.Stop(dead));
        EXPECT_FALSE(crowd_.Remove(dead));
    }
    EXPECT_FALSE(crowd_.IsValid({second.index1 + 1000, second.generation})) << "an index past the crowd";
    EXPECT_TRUE(crowd_.IsValid(second));
    EXPECT_EQ(crowd_.Position(second)->x, 1.0f);
    EXPECT_EQ(crowd_.AgentCount(), 1);
}

TEST_F(NavCrowdTest, AgentsFarFromTheRoadAreRefused) {
    LogCapture log;
    EXPECT_TRUE(crowd_.AddAgent({30.0f, 0.0f, -10.0f}).IsNull());
    EXPECT_TRUE(log.Contains("not close enough"));
    const NavAgentId id = crowd_.AddAgent({7.5f, 0.0f, -10.0f});
    ASSERT_FALSE(id.IsNull()) << "just off the edge snaps onto the road";
    EXPECT_TRUE(road_->IsOnMesh(*crowd_.Position(id)));
    EXPECT_FALSE(crowd_.SetDestination(id, {30.0f, 0.0f, -10.0f}));
    EXPECT_FALSE(crowd_.Destination(id));
}

TEST_F(NavCrowdTest, FiveHundredTwelveAgentsFitAndAllOfThemWalk) {
    std::vector<NavAgentId> ids;
    for (int i = 0; i < 512; ++i) {
        const float x = -6.0f + 0.5f * static_cast<float>(i % 25);
        const float z = -68.0f + 0.5f * static_cast<float>(i / 25);
        ids.push_back(crowd_.AddAgent({x, 0.0f, z}, {.radius = 0.2f}));
        ASSERT_FALSE(ids.back().IsNull()) << "agent " << i;
        crowd_.SetDestination(ids.back(), {x, 0.0f, z + 40.0f});
    }
    EXPECT_EQ(crowd_.AgentCount(), 512);
    LogCapture log;
    EXPECT_TRUE(crowd_.AddAgent({0.0f, 0.0f, -10.0f}).IsNull());
    EXPECT_TRUE(log.Contains("full"));

    RunUntil(2.0f, [] { return false; });
    int moved = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (crowd_.Position(ids[i])->z > -68.0f + 0.5f * static_cast<float>(i / 25) + 1.0f) ++moved;
    }
    EXPECT_EQ(moved, 512);
}

TEST(NavCrowdSettings, MaxAgentsIsConfigurable) {
    NavBakeResult baked = NavMesh::Bake(test::RoadGeometry());
    ASSERT_TRUE(baked);
    NavCrowd crowd(baked.mesh, {.maxAgents = 3});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(crowd.AddAgent({0.0f, 0.0f, -2.0f * i}).IsNull());
    LogCapture log;
    EXPECT_TRUE(crowd.AddAgent({0.0f, 0.0f, -10.0f}).IsNull());
}

}  // namespace
}  // namespace engine
