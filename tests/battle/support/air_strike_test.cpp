/*
 * Tests the plane that drops rockets and the rockets themselves, first as a whole strike and then
 * one rocket at a time. The plane comes from the same builder the level uses and stays idle until
 * its controller is enabled. Rockets are taken from the "Bullets" pool, so counting that pool
 * counts the releases as long as nothing is there for them to hit.
 */
#include <vector>

#include "battle/air_craft_controller.h"
#include "battle/rocket_controller.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support_fixture.h"

namespace {

using battle::AirCraftController;
using battle::RocketController;

class AirStrikeTest : public SupportTest {
protected:
    // The plane as the level lays it out: at its start, heading +z, controller off.
    AirCraftController& Plane() {
        // The support weapons are created between BeginBuild and EndBuild, and the controller is
        // picked out once the build is closed.
        e_.BeginBuild();
        scenes::SupportWeapons w = scenes::BuildSupportWeapons(e_);
        e_.EndBuild();
        return *w.airCraft->GetComponent<AirCraftController>();
    }

    // Takes a rocket straight from the pool, without a plane, so that a test can choose its height
    // and position.
    RocketController& Rocket(const glm::vec3& at) {
        engine::SceneObject* r =
            engine::Pools::Get(e_).Spawn("Bullets", engine::Template{std::string(scenes::kRocketTemplate)}, at);
        return *r->GetComponent<RocketController>();
    }
};

// The plane covers 62.5 units in 5 s, or 12.5 per second. From -20 it reaches -7.5 after 1 s, so
// 0.95 s is still too early; the remaining 4 s hold 16 releases, one about every quarter second.
TEST_F(AirStrikeTest, AStrikeFromMinusTwentyReleasesSixteenRocketsAcrossTheBand) {
    // No ground: rockets fall for ever and stay out of the pool, so they can be counted.
    AirCraftController& plane = Plane();
    ASSERT_FALSE(plane.enabled());
    Run(1.0f);
    EXPECT_EQ(plane.object().position(), scenes::kAirCraftStart);

    plane.object().SetPosition({0, 12, -20});
    plane.SetEnabled(true);
    Run(0.95f);
    EXPECT_EQ(Out("Bullets"), 0u);  // not yet past -7.5
    Run(4.05f);
    plane.SetEnabled(false);
    EXPECT_EQ(Out("Bullets"), 16u);
    EXPECT_NEAR(plane.object().position().z, -20.0f + 62.5f, 1e-3f);
    for (engine::SceneObject* r : engine::Pools::Get(e_).Spawned("Bullets")) {
        EXPECT_LE(std::abs(r->position().x), plane.rangeX);
        EXPECT_TRUE(r->CompareTag("Rocket"));
    }
}

// A rocket's x is drawn around the road's axis and not around the plane: with the band at 0, a
// plane flying at x = 7 still drops at x = 0.
TEST_F(AirStrikeTest, WithNoBandEveryRocketFallsAtXZero) {
    AirCraftController& plane = Plane();
    plane.object().SetPosition({7, 12, -8});  // off the road's axis, released from the start
    plane.rangeX = 0.0f;
    plane.SetEnabled(true);
    Run(1.0f);
    plane.SetEnabled(false);
    const auto rockets = engine::Pools::Get(e_).Spawned("Bullets");
    ASSERT_EQ(rockets.size(), 4u);
    for (engine::SceneObject* r : rockets) EXPECT_EQ(r->position().x, 0.0f);
}

// The blast is called directly, with no ticks, so nobody moves and the distances stay exact. A
// zombie at 4.99 loses 100, one at 5.0 loses nothing.
TEST_F(AirStrikeTest, TheBlastDealsAHundredStrictlyInsideFiveUnits) {
    struct Case {
        float distance;
        float hpAfter;
    };
    const Case cases[] = {{0.0f, 900.0f}, {4.99f, 900.0f}, {5.0f, 1000.0f}, {9.0f, 1000.0f}};
    RocketController& rocket = Rocket({0, 0, 0});
    EXPECT_EQ(rocket.radius, 5.0f);
    EXPECT_EQ(rocket.damage, 100);
    std::vector<battle::ZombieController*> zombies;
    for (const Case& c : cases) zombies.push_back(&Zombie({0, 0, c.distance}, 1000));
    rocket.EnemyInRadiusTakeDame();
    for (size_t i = 0; i < zombies.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_FLOAT_EQ(zombies[i]->hp, cases[i].hpAfter);
    }
}

TEST_F(AirStrikeTest, ARocketExplodesSilentlyOnTheGroundAndGoesBackWholeASecondLater) {
    Ground();
    battle::ZombieController& below = Zombie({1, 0, 0}, 1000);
    RocketController& rocket = Rocket({0, 6, 0});
    auto exploding = [&] { return rocket.explodeFX->object().activeSelf(); };
    // Mesh and collider are both switched off by the explosion and must both return, or a reused
    // rocket would be invisible or fall through the ground.
    auto whole = [&] {
        return rocket.GetComponent<engine::SkinnedMesh>()->enabled() &&
               rocket.GetComponent<engine::SphereCollider>()->enabled();
    };
    for (int i = 0; i < 120 && !exploding(); ++i) e_.Tick(kFrame);
    ASSERT_TRUE(exploding());
    EXPECT_FLOAT_EQ(below.hp, 900.0f);
    EXPECT_FALSE(whole());
    EXPECT_FALSE(source_->isPlaying());

    Run(1.05f);
    EXPECT_FALSE(engine::Pools::Get(e_).IsSpawned(&rocket.object()));
    EXPECT_FALSE(exploding());
    EXPECT_TRUE(whole());
    // Unchanged since the explosion, so the blast hurt the zombie once and not on each frame of
    // its second.
    EXPECT_FLOAT_EQ(below.hp, 900.0f);
    // Reused, it starts at rest: it is given no velocity when released.
    RocketController& again = Rocket({0, 6, 0});
    // Getting the same object back is what makes the velocity check below a test of reuse.
    ASSERT_EQ(&again, &rocket);
    EXPECT_EQ(again.rb->velocity, glm::vec3(0.0f));
}

}  // namespace
