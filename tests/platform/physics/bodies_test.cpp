/*
 * Runs rigid bodies through the fixture's fixed steps of 0.02 s and compares where they end up
 * with values worked out by hand. A test places objects, adds colliders and bodies, sets
 * velocities, and only then steps the world. Free flight comes first, then contact with solids and
 * the events it raises, and finally starts inside a solid and movers fast enough to skip a wall.
 */
#include "physics_fixture.h"

namespace {

TEST_F(PhysicsTest, GravityAcceleratesAFreeBodyAtNinePointEight) {
    engine::SceneObject& o = Object("shell", {0, 100, 0});
    o.AddComponent<engine::SphereCollider>().isTrigger = true;
    auto& rb = o.AddComponent<engine::Rigidbody>();
    Steps(50);  // one second
    EXPECT_NEAR(rb.velocity.y, -9.8f, 1e-3f);
    // Stepwise integration differs from the exact 4.9 m fall by about 0.1 m after a second, hence
    // the wider tolerance.
    EXPECT_NEAR(o.position().y, 100.0f - 0.5f * 9.8f, 0.15f);
}

TEST_F(PhysicsTest, LaunchAtFortyFiveDegreesLandsWhereTheCannonAims) {
    // The cannon's aim: speed sqrt((d - 2) * 9.8) at 45 degrees lands d - 2 away.
    engine::SceneObject& o = Object("shell", {0, 0, 0});
    o.AddComponent<engine::SphereCollider>().isTrigger = true;
    auto& rb = o.AddComponent<engine::Rigidbody>();
    // A range of 20 needs a speed of 14, or about 9.9 along each axis. The flight takes some 101
    // steps of 0.2 m, so the tolerance of 0.4 is about two steps.
    const float c = std::sqrt(20.0f * 9.8f) / std::sqrt(2.0f);
    rb.velocity = {0, c, c};
    while (rb.velocity.y > 0 || o.position().y > 0) Steps(1);
    EXPECT_NEAR(o.position().z, 20.0f, 0.4f);
}

TEST_F(PhysicsTest, BodiesWithoutGravityOrKinematicKeepTheirPlace) {
    engine::SceneObject& floating = Object("floating", {0, 5, 0});
    floating.AddComponent<engine::Rigidbody>().useGravity = false;
    engine::SceneObject& kinematic = Object("kinematic", {3, 5, 0});
    auto& k = kinematic.AddComponent<engine::Rigidbody>();
    k.isKinematic = true;
    // A kinematic body must ignore its velocity, which would otherwise carry it 2 m in ten steps.
    // MovePosition does move it, with the next step.
    k.velocity = {0, 0, 10};
    Steps(10);
    EXPECT_EQ(floating.position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(kinematic.position(), glm::vec3(3, 5, 0));
    k.MovePosition({3, 5, 2});
    Steps(1);
    EXPECT_EQ(kinematic.position(), glm::vec3(3, 5, 2));
}

TEST_F(PhysicsTest, FallingSolidBallStopsOnTheGroundAndCollidesOnce) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::SceneObject& ball = Object("ball", {0, 5, 0});
    ball.AddComponent<engine::SphereCollider>().radius = 0.5f;
    auto& rb = ball.AddComponent<engine::Rigidbody>();
    // The 4.5 m fall takes just under a second, so the ball lies on the ground for about half of
    // these steps. The counts of 1 show that resting contact does not raise the event again.
    Steps(100);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.01f);
    EXPECT_NEAR(rb.velocity.y, 0.0f, 0.2f);
    EXPECT_EQ(Count("ball collide ground"), 1);
    EXPECT_EQ(Count("ground collide ball"), 1);
}

TEST_F(PhysicsTest, CollisionCarriesPointNormalAndRelativeVelocity) {
    struct Grab : engine::Component {
        // A copy, so the collision can be examined after the callback has returned.
        engine::Collision got;
        int calls = 0;
        void OnCollisionEnter(const engine::Collision& c) override {
            got = c;
            ++calls;
        }
    };
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    engine::SceneObject& ball = Object("ball", {0, 3, 0});
    ball.AddComponent<engine::SphereCollider>().radius = 0.5f;
    auto& rb = ball.AddComponent<engine::Rigidbody>();
    rb.useGravity = false;
    // The ball's underside starts at 2.5 and drops 0.4 a step, so it hits in the seventh of the
    // ten steps.
    rb.velocity = {0, -20, 0};
    auto& grab = ball.AddComponent<Grab>();
    Steps(10);
    ASSERT_EQ(grab.calls, 1);
    EXPECT_EQ(grab.got.object().name(), "ground");
    EXPECT_NEAR(grab.got.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(grab.got.point.y, 0.0f, 0.01f);
    // The velocity is the one before the contact stopped the ball. The rigidbody is null because
    // the ground has only a collider.
    EXPECT_NEAR(grab.got.relativeVelocity.y, -20.0f, 1e-3f);
    EXPECT_EQ(grab.got.rigidbody, nullptr);
}

TEST_F(PhysicsTest, DespawnedBodyComesBackAtRest) {
    engine::SceneObject& o = Object("rocket", {0, 50, 0});
    auto& rb = o.AddComponent<engine::Rigidbody>();
    Steps(10);
    // Ten steps of falling have built up a speed of almost 2, which switching the object off and
    // on must clear.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(rb.velocity, glm::vec3(0.0f));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, BodyStartingInsideASolidCanMoveOutButNotFurtherIn) {
    Object("rock", {0, 0, 0}).AddComponent<engine::SphereCollider>().radius = 1.0f;
    struct Case {
        glm::vec3 velocity;
        float expectedZ;  // after one step from z = 0.5
    };
    // The pebble reaches to 0.7 and lies wholly inside the rock of radius 1. Moving out at 10
    // takes it 0.2 in one step, while moving in is blocked at once.
    const Case cases[] = {{{0, 0, 10}, 0.7f}, {{0, 0, -10}, 0.5f}};
    for (const Case& c : cases) {
        engine::SceneObject& o = Object("pebble", {0, 0, 0.5f});
        o.AddComponent<engine::SphereCollider>().radius = 0.2f;
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        rb.velocity = c.velocity;
        Steps(1);
        EXPECT_NEAR(o.position().z, c.expectedZ, 1e-3f) << c.velocity.z;
        // Takes this pebble out of the world so that the next one, at the same spot, meets only
        // the rock.
        o.SetActive(false);
    }
}

}  // namespace

namespace {

// Fast solid movers of each shape stop on a thin wall they would step clean through.
TEST_F(PhysicsTest, FastSolidBoxesAndCapsulesStopAtAThinWall) {
    // The near face is at 10 - 0.05 = 9.95. A step of 1.2 is longer than crate and wall together,
    // so testing only end positions would miss the hit.
    Box("wall", {0, 1, 10}, {6, 4, 0.1f});
    engine::SceneObject& box = Object("crate", {-1.5f, 1, 0});
    box.AddComponent<engine::BoxCollider>().size = glm::vec3(0.5f);
    engine::SceneObject& pill = Object("pill", {1.5f, 1, 0});
    auto& capsule = pill.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.2f;
    for (engine::SceneObject* o : {&box, &pill}) {
        auto& rb = o->AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        rb.velocity = {0, 0, 60};  // 1.2 a step
    }
    Steps(20);
    EXPECT_NEAR(box.position().z, 9.95f - 0.25f, 0.01f);
    // The pill meets the wall with its side, so its radius counts and not its height.
    EXPECT_NEAR(pill.position().z, 9.95f - 0.3f, 0.01f);
    EXPECT_EQ(Count("crate collide wall"), 1);
    EXPECT_EQ(Count("pill collide wall"), 1);
    EXPECT_NEAR(box.GetComponent<engine::Rigidbody>()->velocity.z, 0.0f, 1e-4f);
}

}  // namespace
