/*
 * Tests the cannon and its shells: choosing a target, timing and aiming the shots, the muzzle
 * flash, and the blast with its return to the pool. The cannon is built by hand, while shells and
 * flashes come from the "Bullets" and "FxPool" pools, whose counts serve as the record of what was
 * fired. Without ground a shell never explodes, so the timing tests leave it out and the blast
 * tests add it first. Some tests call the targeting or the blast directly, to keep distances
 * exact; the others run frames.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "battle/canon_bullet_controller.h"
#include "battle/canon_controller.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/fx/particle_effect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support_fixture.h"

namespace {

using battle::CanonBulletController;
using battle::CanonController;

class CanonTest : public SupportTest {
protected:
    // A cannon whose muzzle is its own position, so distances to the shell are exact.
    CanonController& Canon(const glm::vec3& at = glm::vec3(0.0f), bool enabled = true) {
        engine::SceneObject& canon = e_.CreateObject("Canon");
        canon.SetPosition(at);
        // A child with no offset of its own, so it sits exactly where the cannon does.
        engine::SceneObject& muzzle = e_.CreateObject("FirePoint", &canon);
        auto& c = canon.AddComponent<CanonController>();
        c.canonBullet = engine::Template{std::string(scenes::kCanonBulletTemplate)};
        c.canonFlash = engine::Template{std::string(scenes::kCanonFlashTemplate)};
        c.firePoint.Reset(&muzzle);
        c.SetEnabled(enabled);
        return c;
    }

    // A shell placed by the test and not fired: it has no launch velocity and simply drops.
    CanonBulletController& Shell(const glm::vec3& at) {
        engine::SceneObject* s =
            engine::Pools::Get(e_).Spawn("Bullets", engine::Template{std::string(scenes::kCanonBulletTemplate)}, at);
        return *s->GetComponent<CanonBulletController>();
    }

    // The explosion hides the mesh and turns the collider off together, so a shell counts as whole
    // when both are on.
    static bool BodyShown(const CanonBulletController& shell) {
        return shell.GetComponent<engine::SkinnedMesh>()->enabled() &&
               shell.GetComponent<engine::SphereCollider>()->enabled();
    }
    static bool Exploding(const CanonBulletController& shell) { return shell.explodeFX->object().activeSelf(); }
};

// The near limit is exclusive and the far one inclusive: 17.5 is refused, 35 is taken, 35.01 is
// refused.
TEST_F(CanonTest, TargetsTheNearestZombieBeyondSeventeenAndAHalfWithinRange) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> zombies;
        // Index into the case's own zombie list; empty when the cannon must find nobody.
        std::optional<size_t> expected;
    };
    const Case cases[] = {
        {"only too close and too far", {{0, 0, 17.5f}, {0, 0, 40}}, std::nullopt},
        {"exactly at range", {{0, 0, 35}}, 0},
        {"just beyond range", {{0, 0, 35.01f}}, std::nullopt},
        {"nearest wins", {{0, 0, 30}, {20, 0, 0}}, 1},
        {"too close is skipped, not taken as nearest", {{0, 0, 10}, {0, 0, 25}}, 1},
        {"equal distances: the first listed", {{0, 0, 20}, {20, 0, 0}, {0, 0, -20}}, 0},
    };
    CanonController& canon = Canon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::SceneObject*> zombies;
        for (const glm::vec3& at : c.zombies) zombies.push_back(&Zombie(at, 1000).object());
        // Called directly and not through a tick, so the zombies are still at the distances
        // listed.
        canon.UpdateTarget();
        EXPECT_EQ(canon.target.get(), c.expected ? zombies[*c.expected] : nullptr);
        // The cannon and the engine are shared by all cases, so zombies left active would be
        // candidates in the next one.
        for (engine::SceneObject* z : zombies) z->SetActive(false);
    }
}

// The zombies at 17.5 and 40 are both outside the band. The one added later at 25 would be a valid
// target, so from there on it is the disabled state that holds fire.
TEST_F(CanonTest, WithoutATargetOrWhileDisabledItNeitherFiresNorCountsDown) {
    CanonController& canon = Canon();
    canon.fireCountDown = 0.3f;
    Zombie({0, 0, 17.5f}, 1000);
    Zombie({0, 0, 40}, 1000);
    Run(1.0f);
    EXPECT_EQ(Out("Bullets"), 0u);
    EXPECT_FLOAT_EQ(canon.fireCountDown, 0.3f);

    canon.SetEnabled(false);
    Zombie({0, 0, 25}, 1000);
    Run(1.0f);
    EXPECT_EQ(Out("Bullets"), 0u);
    EXPECT_FLOAT_EQ(canon.fireCountDown, 0.3f);
}

TEST_F(CanonTest, LobsAtFortyFiveDegreesTowardTheTargetForItsHorizontalDistance) {
    // Horizontal distance 22 off to the side: speed sqrt(20 * 9.8) = 14, split evenly.
    CanonController& canon = Canon();
    Zombie({13.2f, 0, 17.6f}, 1000);
    // A single frame is enough for the first shot, as a new cannon does not wait out a count-down.
    e_.Tick(kFrame);
    ASSERT_EQ(Out("Bullets"), 1u);
    engine::SceneObject* shell = engine::Pools::Get(e_).Spawned("Bullets").front();
    // 14 divided by the square root of 2: at 45 degrees the upward and the horizontal speed are
    // equal. The horizontal part is then shared as 13.2/22 = 0.6 along x and 17.6/22 = 0.8 along
    // z.
    const float c = 9.899495f;
    const glm::vec3 v = shell->GetComponent<engine::Rigidbody>()->velocity;
    EXPECT_NEAR(v.x, c * 13.2f / 22.0f, 1e-4f);
    EXPECT_NEAR(v.y, c, 1e-4f);
    EXPECT_NEAR(v.z, c * 17.6f / 22.0f, 1e-4f);
    // Turned by heading alone.
    EXPECT_NEAR(canon.object().up().y, 1.0f, 1e-6f);
}

// With the first shell fired at once and one more about each second, the eighth leaves near 7 s,
// and roughly half a second of count-down is left at 7.5 s.
TEST_F(CanonTest, APeriodOfSevenAndAHalfSecondsFiresEightShellsAndTheNextKeepsTheCountDown) {
    // No ground: shells fly for ever and stay out of the pool, so they can be counted.
    CanonController& canon = Canon();
    Zombie({0, 0, 25}, 1000);
    Run(7.5f);
    canon.SetEnabled(false);
    EXPECT_EQ(Out("Bullets"), 8u);
    const float left = canon.fireCountDown;
    ASSERT_GT(left, 0.4f);
    // While disabled, the count-down must stand still; if it ran on, the 2 s here would use it up
    // and the next shell would come too early.
    Run(2.0f);
    EXPECT_EQ(Out("Bullets"), 8u);

    // The next period waits out what the last one left, no more and no less.
    canon.SetEnabled(true);
    // Stops 0.05 s short of the remaining time and then steps past it, which pins the ninth shell
    // to that window.
    Run(left - 0.05f);
    EXPECT_EQ(Out("Bullets"), 8u);
    Run(0.1f);
    EXPECT_EQ(Out("Bullets"), 9u);
}

TEST_F(CanonTest, TheFlashStandsAboveTheCannonInWorldAxesAndGoesBackAfterHalfASecondEvenWhenDisabled) {
    CanonController& canon = Canon({3, 0, 4});
    Zombie({28, 0, 4}, 1000);  // the cannon turns a quarter round to face it
    e_.Tick(kFrame);
    const auto flashes = engine::Pools::Get(e_).Spawned("FxPool");
    ASSERT_EQ(flashes.size(), 1u);
    // The offset from the cannon is (0, 1.25, -1) in world axes. Had it turned with the cannon,
    // which now faces +x, the flash would stand at (2, 1.25, 4).
    EXPECT_EQ(flashes.front()->position(), glm::vec3(3.0f, 1.25f, 3.0f));
    // The flash is returned even though the cannon that asked for it no longer runs.
    canon.SetEnabled(false);
    Run(0.45f);
    EXPECT_EQ(Out("FxPool"), 1u);
    Run(0.1f);
    EXPECT_EQ(Out("FxPool"), 0u);
}

// Radius and damage are set here, so the expected values do not depend on the template: 3.99 is
// inside and loses 60, 4.0 is outside.
TEST_F(CanonTest, TheBlastHitsEveryZombieStrictlyInsideTheRadiusOnce) {
    struct Case {
        float distance;
        float hpAfter;
    };
    const Case cases[] = {{0.0f, 940.0f}, {3.99f, 940.0f}, {4.0f, 1000.0f}, {10.0f, 1000.0f}};
    CanonBulletController& shell = Shell({0, 0, 0});
    shell.radius = 4.0f;
    shell.damage = 60;
    std::vector<battle::ZombieController*> zombies;
    for (const Case& c : cases) zombies.push_back(&Zombie({c.distance, 0, 0}, 1000));
    // Carries the tag but no ZombieController, so the blast has to skip it without using a
    // component that is not there.
    engine::SceneObject& decoy = e_.CreateObject("Tagged, no controller");
    decoy.SetTag("Zombie");
    shell.EnemyInRadiusTakeDame();
    for (size_t i = 0; i < zombies.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        EXPECT_FLOAT_EQ(zombies[i]->hp, cases[i].hpAfter);
    }
}

// The zombie in the path has a trigger collider at height 2, between the shell's start at 5 and
// the ground. The shell must fall past it and still hurt it through the blast.
TEST_F(CanonTest, AShellPassesZombiesExplodesOnTheGroundWithASoundAndGoesBackWholeASecondLater) {
    Ground();
    battle::ZombieController& inPath = Zombie({0, 2, 0}, 1000);
    auto& zombieBody = inPath.object().AddComponent<engine::SphereCollider>();
    zombieBody.isTrigger = true;
    battle::ZombieController& far = Zombie({0, 0, -8}, 1000);
    CanonBulletController& shell = Shell({0, 5, 0});

    for (int i = 0; i < 120 && !Exploding(shell); ++i) e_.Tick(kFrame);
    ASSERT_TRUE(Exploding(shell));
    const float hitHeight = shell.object().position().y;
    // An explosion on touching the zombie would have happened near height 2.
    EXPECT_LT(hitHeight, 0.5f);
    EXPECT_FLOAT_EQ(inPath.hp, 1000.0f - static_cast<float>(shell.damage));
    EXPECT_FLOAT_EQ(far.hp, 1000.0f);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_FALSE(BodyShown(shell));

    // Halfway through the blast: the shell is still out, has not sunk or drifted, and has done no
    // further damage.
    Run(0.5f);
    EXPECT_TRUE(engine::Pools::Get(e_).IsSpawned(&shell.object()));
    EXPECT_NEAR(shell.object().position().y, hitHeight, 1e-4f);  // the blast stays where it hit
    EXPECT_FLOAT_EQ(inPath.hp, 1000.0f - static_cast<float>(shell.damage));

    // Brings the total to 1.05 s, just past the second after which the shell goes back.
    Run(0.55f);
    EXPECT_FALSE(engine::Pools::Get(e_).IsSpawned(&shell.object()));
    EXPECT_FALSE(Exploding(shell));
    EXPECT_TRUE(BodyShown(shell));
    // The next shell from the pool is this one, at rest and under gravity again.
    CanonBulletController& again = Shell({0, 10, 0});
    EXPECT_EQ(&again, &shell);
    EXPECT_EQ(again.rb->velocity, glm::vec3(0.0f));
    EXPECT_TRUE(again.rb->useGravity);
}

// Here the shell is put back before its blast has finished, so the body and gravity must be
// restored on this path as well; otherwise the next shot would hang in the air unseen.
TEST_F(CanonTest, AShellTakenBackInTheMiddleOfItsBlastComesOutWhole) {
    Ground();
    CanonBulletController& shell = Shell({0, 1, 0});
    for (int i = 0; i < 60 && !Exploding(shell); ++i) e_.Tick(kFrame);
    ASSERT_TRUE(Exploding(shell));
    engine::Pools::Get(e_).Despawn("Bullets", &shell.object());
    CanonBulletController& again = Shell({0, 10, 0});
    ASSERT_EQ(&again, &shell);
    EXPECT_TRUE(BodyShown(again));
    EXPECT_TRUE(again.rb->useGravity);
}

}  // namespace
