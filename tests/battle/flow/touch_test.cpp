/*
 * Turns screen taps into shots in a small battle and checks where they start, where they go and
 * when none is fired; a last test times the support weapons. Arm starts a level of one zombie,
 * moves it to a chosen spot, gives the manager plain bullet and flash templates and adds a camera.
 * TapAt then queues a tap and watches the bullet pool for the shot. Arm has to come before
 * ScreenOf, which needs its camera. Looped cases take a new engine each time, so no bullet or
 * effect count carries over.
 */
#include <cmath>
#include <optional>

#include "battle/bullet_controller.h"
#include "flow_fixture.h"
#include "platform/core/camera.h"
#include "platform/input/input.h"
#include "scenes/level_player.h"

using namespace flowtest;

namespace {

// The test bullet is a body with gravity off and no controller or collider, so nothing of its own
// changes the velocity it was fired with before the test reads it.
void RegisterShotTemplates(engine::Engine& game) {
    engine::Templates::Get(game).Register("Prefabs/Test/TouchBullet", [](engine::Engine& e) -> engine::SceneObject& {
        engine::SceneObject& b = e.CreateObject("TouchBullet");
        b.AddComponent<engine::Rigidbody>().useGravity = false;
        return b;
    });
    engine::Templates::Get(game).Register(
        "Prefabs/Test/Flash", [](engine::Engine& e) -> engine::SceneObject& { return e.CreateObject("Flash"); });
}

class Touch : public FlowTest {
protected:
    // Runs for every new engine, through Prepare, so the shot templates are there again after
    // NewEngine. The base call keeps the zombie templates that BuildBattle's waves need.
    void RegisterTemplates() override {
        FlowTest::RegisterTemplates();
        RegisterShotTemplates(*engine_);
        scenes::RegisterProjectileTemplates(*engine_);
    }
    void Arm(const glm::vec3& zombieAt) {
        BuildBattle(1, {Wave(1, {1})});
        // The first zombie comes out one second after the level starts, so 1.1 seconds leaves
        // exactly the one the wave holds. It is moved only then, because before that there is
        // nothing to place.
        RunFor(1.1f);
        ASSERT_EQ(Zombies().size(), 1u);
        zombie_ = &Zombies()[0]->object();
        zombie_->SetPosition(zombieAt);
        manager_->bullet = engine::Template{"Prefabs/Test/TouchBullet"};
        manager_->muzzleFlash = engine::Template{"Prefabs/Test/Flash"};
        engine::SceneObject& cam = engine_->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.SetPosition({0.0f, 9.0f, -21.0f});
        cam.LookAt({0.0f, 0.0f, 8.0f});
        camera_ = &cam.AddComponent<engine::Camera>();
        Tick();
    }
    // Taps the screen over `world`; answers the bullet fired, if any, as it left.
    std::optional<std::pair<glm::vec3, glm::vec3>> TapAt(const glm::vec2& screen) {
        engine::Input::Get(*engine_).QueueTap(screen);
        // The pool is looked at after every frame because a bullet at 75 units a second covers
        // 1.25 units in one, which would spoil the starting position. An empty pool after four
        // frames means that nothing was fired.
        for (int i = 0; i < 4; ++i) {
            Tick();
            std::vector<engine::SceneObject*> out = engine::Pools::Get(*engine_).Spawned("Bullets");
            if (!out.empty())
                return std::make_pair(out[0]->position(), out[0]->GetComponent<engine::Rigidbody>()->velocity);
        }
        return std::nullopt;
    }
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera_->WorldToScreenPoint(world)); }

    engine::SceneObject* zombie_ = nullptr;
    engine::Camera* camera_ = nullptr;
};

}  // namespace

// The tapped point (10, 0, 7.5) must give a shot from (9, 2, 3.5): one unit in towards the middle,
// two up and four back towards the gunner. The shot then heads for the zombie, not for the tapped
// point.
TEST_F(Touch, ATapOnTheGroundFiresFromAPointTowardsTheGunnerAtTheNearestZombie) {
    Arm({0.0f, 0.0f, 5.0f});
    const auto shot = TapAt(ScreenOf({10.0f, 0.0f, 7.5f}));
    ASSERT_TRUE(shot.has_value());
    EXPECT_NEAR(shot->first.x, 9.0f, 0.05f);
    EXPECT_FLOAT_EQ(shot->first.y, 2.0f);
    EXPECT_NEAR(shot->first.z, 3.5f, 0.05f);
    EXPECT_NEAR(glm::length(shot->second), 75.0f, 1e-3f);
    const glm::vec3 toZombie = glm::normalize(zombie_->position() - shot->first);
    // A dot product of 0.999 allows about 2.6 degrees between the flight and the straight line to
    // the zombie.
    EXPECT_GT(glm::dot(glm::normalize(shot->second), toZombie), 0.999f);
    EXPECT_EQ(manager_->target.get(), zombie_);
    EXPECT_EQ(hud_->touchFx, 1);
    EXPECT_EQ(engine::Pools::Get(*engine_).SpawnedCount("FxPool"), 1u);
    RunFor(0.55f);
    EXPECT_EQ(engine::Pools::Get(*engine_).SpawnedCount("FxPool"), 0u);  // the flash goes after 0.5 s
}

TEST_F(Touch, TapsThatFireNothingStillAskForTheEffect) {
    struct Case {
        const char* what;
        glm::vec3 zombie;
        std::optional<glm::vec3> ground;  // none: a tap at the sky
    };
    // Each row breaks one condition and keeps the others met: no ground under the tap, a hit point
    // just past -12.5, or a zombie just past 15 with the ground point still in front of the
    // gunner.
    const Case cases[] = {
        {"sky", {0, 0, 5}, std::nullopt},
        {"hit point at -12.5 or nearer", {0, 0, 5}, glm::vec3(0, 0, -12.6f)},
        {"nearest zombie beyond 15", {0, 0, 16}, glm::vec3(0, 0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewEngine();
        Arm(c.zombie);
        // Worked out inside the loop because the camera belongs to the engine just built. Each
        // pass also has a new HUD, so exactly one effect is expected every time.
        const glm::vec2 screen = c.ground ? ScreenOf(*c.ground) : glm::vec2(540.0f, 1900.0f);
        EXPECT_FALSE(TapAt(screen).has_value());
        EXPECT_EQ(hud_->touchFx, 1);
    }
}

// Bullets in flight cross the line of sight all the time: a tap must go through them to the road
// or zombie behind, or the shot comes from a point in the air.
TEST_F(Touch, ATapThroughABulletInFlightHitsWhatIsBehindIt) {
    const glm::vec3 zombieAt(0.0f, 0.0f, 5.0f);
    const glm::vec3 targets[] = {{10.0f, 0.0f, 7.5f}, zombieAt + glm::vec3(0.0f, 1.0f, 0.0f)};
    for (const glm::vec3& target : targets) {
        SCOPED_TRACE(testing::Message() << "tap at " << target.x << ", " << target.y << ", " << target.z);
        NewEngine();
        Arm(zombieAt);
        // The shot with nothing in the way is the reference. The second run repeats the setup in
        // another engine, so the bullet placed on the ray is what sets the two apart.
        const auto clear = TapAt(ScreenOf(target));
        ASSERT_TRUE(clear.has_value());

        NewEngine();
        Arm(zombieAt);
        // The game's own bullet, held still halfway along the tap's ray.
        engine::SceneObject* bullet = engine::Templates::Instantiate(*engine_, "Prefabs/Bullet/Bullet");
        ASSERT_NE(bullet, nullptr);
        bullet->GetComponent<battle::BulletController>()->SetEnabled(false);
        const engine::Ray ray = camera_->ScreenPointToRay(ScreenOf(target));
        // Half the distance along the ray is the midpoint between camera and target: for the
        // ground target, about (5, 4.5, -6.75). The bullet is instantiated directly and not
        // spawned from the pool, so TapAt does not take it for the shot.
        bullet->SetPosition(ray.GetPoint(0.5f * glm::distance(ray.origin, target)));
        Tick();
        const auto crossed = TapAt(ScreenOf(target));
        ASSERT_TRUE(crossed.has_value());
        EXPECT_LT(glm::distance(crossed->first, clear->first), 1e-3f);
        EXPECT_LT(glm::distance(crossed->second, clear->second), 1e-3f);
    }
}

// Traces the cannon period from the first start: still on at 7.4 seconds, off at 7.6. The refused
// call at 3 seconds must not restart it, or the cannons would still be running then. withSupport_
// has to be set before BuildBattle, which creates the weapons.
TEST_F(FlowTest, SupportWeaponsRunTheirPeriodOnceAndThePlaneFliesBackToItsStart) {
    withSupport_ = true;
    BuildBattle(1, {Wave(1, {1})});
    auto* c1 = canon1_->GetComponent<battle::CanonController>();
    auto* c2 = canon2_->GetComponent<battle::CanonController>();
    auto* plane = plane_->GetComponent<battle::AirCraftController>();
    EXPECT_FALSE(c1->enabled());
    EXPECT_FALSE(c2->enabled());
    EXPECT_TRUE(manager_->StartActiveCanon());
    RunFor(3.0f);
    EXPECT_TRUE(c1->enabled() && c2->enabled());
    EXPECT_FALSE(manager_->StartActiveCanon());  // refused, and no longer period
    RunFor(4.4f);
    EXPECT_TRUE(c1->enabled());
    RunFor(0.2f);
    EXPECT_FALSE(c1->enabled() || c2->enabled());
    EXPECT_TRUE(manager_->StartActiveCanon());

    const glm::vec3 start = plane_->position();
    EXPECT_TRUE(manager_->StartActiveAirCraft());
    EXPECT_FALSE(manager_->StartActiveAirCraft());
    RunFor(2.0f);
    EXPECT_GT(plane_->position().z, start.z + 20.0f);
    RunFor(3.1f);
    EXPECT_FALSE(plane->enabled());
    // Compared exactly, so the plane has to be put back on its starting position and not merely
    // end up near it.
    EXPECT_EQ(plane_->position(), start);
}
