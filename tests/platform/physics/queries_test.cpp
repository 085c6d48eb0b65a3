/*
 * Checks what rays and spheres find in the physics world: which collider, at what distance, with
 * which normal, and how layers and triggers narrow the result. Each test places objects through
 * the fixture, runs a step and then queries world(). Most expected distances follow from the sizes
 * given here and the fixture's zombie, a capsule of radius 0.4. The last test instead compares the
 * world's answer with a ray cast directly at the collider's current shape.
 */
#include <functional>

#include "physics_fixture.h"
#include "platform/physics/internal/geometry.h"

namespace {

using engine::QueryTriggers;

TEST_F(PhysicsTest, RayWithLayerMaskOneIgnoresObjectsOnOtherLayers) {
    Box("wall", {0, 1, 5}, {4, 4, 1}).SetLayer(5);
    engine::SceneObject& z = Zombie("zombie", {0, 1, 10}, true);
    Steps(1);
    engine::Ray ray{{0, 1, 0}, {0, 0, 1}};

    // Mask 1u has only the bit of layer 0 set, so the wall on layer 5 is passed over. The zombie's
    // surface is at 10 - 0.4 = 9.6.
    auto hit = world().Raycast(ray, 100, 1u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &z);
    EXPECT_NEAR(hit->distance, 9.6f, 0.01f);
    EXPECT_NEAR(hit->point.z, 9.6f, 0.01f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);

    // Without a mask the nearer wall wins, which shows that it did stand in the way.
    auto any = world().Raycast(ray, 100);
    ASSERT_TRUE(any);
    EXPECT_EQ(any->collider->object().name(), "wall");
}

TEST_F(PhysicsTest, RayTriggerHandlingAndMaxDistance) {
    Zombie("zombie", {0, 1, 10}, true);
    Box("far", {0, 1, 150}, {4, 4, 1});
    Steps(1);
    engine::Ray ray{{0, 1, 0}, {0, 0, 1}};
    EXPECT_TRUE(world().Raycast(ray, 100, 1u, QueryTriggers::Collide));
    // With the trigger ignored nothing is left, since the far box begins at 149.5, beyond the
    // limit of 100.
    EXPECT_FALSE(world().Raycast(ray, 100, 1u, QueryTriggers::Ignore));
    // The zombie's surface at 9.6 lies past the limit of 9.
    EXPECT_FALSE(world().Raycast(ray, 9.0f));
    auto all = world().RaycastAll(ray, 200);
    // Indexing below needs both hits, and they must come nearest first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->object().name(), "zombie");
    EXPECT_EQ(all[1].collider->object().name(), "far");
    EXPECT_NEAR(all[1].distance, 149.5f, 0.01f);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersTouchingTheBlast) {
    Zombie("inside", {3, 1, 0});
    // The centre at 5.3 is outside the radius of 5, so only a test against the surface finds this
    // one. The next zombie's surface, at 5.5 - 0.4 = 5.1, is just too far.
    Zombie("edge", {0, 1, 5.3f});  // surface 4.9 away
    Zombie("outside", {0, 1, -5.5f});
    // Well within the radius, so only its layer keeps it out.
    Zombie("masked", {1, 1, 1}).SetLayer(2);
    Steps(1);
    std::vector<std::string> names;
    for (engine::Collider* c : world().OverlapSphere({0, 1, 0}, 5.0f, 1u)) names.push_back(c->object().name());
    // Sorted so that the test does not depend on the order in which the query returns colliders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"edge", "inside"}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, RayMeetsEachShapeWhereItsSurfaceIs) {
    // Each shape sits on its own lane (x) so the rays cannot see the others.
    Object("ball", {0, 0, 5}).AddComponent<engine::SphereCollider>().radius = 0.5f;
    engine::SceneObject& lying = Object("lying", {10, 0, 5});
    auto& cap = lying.AddComponent<engine::CapsuleCollider>();
    cap.radius = 0.4f;
    cap.height = 2.0f;
    cap.direction = engine::CapsuleCollider::Axis::Z;  // segment z 4.4..5.6
    Box("turned", {20, 0, 5}, {1, 1, 1}).SetEulerAngles({0, 45, 0});
    Zombie("shell", {30, 0, 0});
    Box("behind", {30, 0, 5}, {1, 1, 1});
    Steps(1);

    struct Case {
        const char* what;
        engine::Ray ray;
        const char* hit;  // null: nothing
        float distance;
        glm::vec3 normal;  // zero: not checked
    };
    // Distances are in world units even when the direction is not of unit length. The ray (-1, 0,
    // 1) starts sqrt(50) from the turned box's centre and meets a face 0.5 before it, at about
    // 6.57. The edge case meets the same box half a diagonal early, at 5 - 0.707. The last ray
    // starts within a zombie and must not report the shell around it.
    const Case cases[] = {
        {"ball", {{0, 0, 0}, {0, 0, 1}}, "ball", 4.5f, {0, 0, -1}},
        {"capsule end on, along its axis", {{10, 0, 0}, {0, 0, 1}}, "lying", 4.0f, {0, 0, -1}},
        {"capsule side", {{10, 5, 5}, {0, -1, 0}}, "lying", 4.6f, {0, 1, 0}},
        {"parallel to the capsule, just outside", {{10, 0.41f, 0}, {0, 0, 1}}, nullptr, 0, {}},
        {"turned box's edge", {{20, 0, 0}, {0, 0, 1}}, "turned", 5.0f - std::sqrt(0.5f), {}},
        {"turned box's face", {{25, 0, 0}, {-1, 0, 1}}, "turned", std::sqrt(50.0f) - 0.5f, {0.7071f, 0, -0.7071f}},
        {"from inside a zombie: only what is beyond", {{30, 0.3f, 0}, {0, 0, 1}}, "behind", 4.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        auto hit = world().Raycast(c.ray, 50.0f);
        if (!c.hit) {
            EXPECT_FALSE(hit) << c.what;
            continue;
        }
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->object().name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
        // At the turned box's edge two faces meet and either normal would do, so that case leaves
        // it zero.
        if (c.normal != glm::vec3(0.0f)) {
            EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f) << c.what;
        }
    }
}

}  // namespace

namespace {

// The world keeps part of each object's placement between steps; whatever changes on the object
// or its collider must still reach the shape the queries see, to the last bit.
TEST_F(PhysicsTest, QueriesSeeEveryChangeOfTransformAndShape) {
    engine::SceneObject& lying = Object("lying", {0, 1, 5});
    auto& cap = lying.AddComponent<engine::CapsuleCollider>();
    cap.radius = 0.4f;
    cap.height = 2.0f;
    cap.direction = engine::CapsuleCollider::Axis::X;
    // Off centre, so that turning or scaling the object also moves the shape and a stale offset
    // would show.
    cap.center = {0.3f, 0.2f, 0.0f};
    engine::SceneObject& crate = Box("crate", {10, 1, 5}, {1, 2, 1});
    auto& box = *crate.GetComponent<engine::BoxCollider>();
    engine::SceneObject& cart = Object("cart", {20, 0, 5});
    engine::SceneObject& ball = Object("ball", {0, 1, 0});
    ball.SetParent(&cart);
    auto& sphere = ball.AddComponent<engine::SphereCollider>();

    // The changes add up: each works on what the earlier ones left, so their order matters. The
    // first does nothing and covers the starting placement.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] {
            lying.SetPosition({0.5f, 1.2f, 5.5f});
            crate.SetPosition({10.2f, 1, 4.8f});
        },
        [&] {
            lying.SetEulerAngles({0, 30, 0});
            crate.SetEulerAngles({10, 20, 30});
        },
        [&] {
            lying.SetLocalScale({1.5f, 1, 2});
            crate.SetLocalScale({2, 1, 1});
        },
        [&] {
            cap.center = {0.0f, 0.5f, 0.1f};
            box.center = {0.2f, 0, 0};
        },
        [&] {
            cap.radius = 0.6f;
            cap.height = 3.0f;
            box.size = {0.5f, 0.5f, 3};
        },
        [&] {
            lying.SetEulerAngles({0, 30, 0});
            lying.SetPosition({0, 1, 5});
        },  // turned back, moved
        [&] { cap.direction = engine::CapsuleCollider::Axis::Z; },
        [&] {
            // A scale of zero on one axis must still leave a shape that rays hit. These scales
            // stay in force for the remaining changes.
            lying.SetLocalScale({0, 1, 1});
            crate.SetLocalScale({1, 0, 1});
        },  // flat
        [&] {
            // Only the parent moves here; the ball's world placement must follow although nothing
            // was set on the ball itself.
            cart.SetPosition({20, 0.5f, 6});
            cart.SetEulerAngles({0, 90, 0});
        },
        [&] {
            sphere.radius = 0.8f;
            sphere.center = {0, 0, 1};
        },
        [&] { ball.SetParent(nullptr, true); },
        [&] {
            // With no parent left, the local position is the world position.
            ball.SetLocalPosition({20, 1, 7});
        },
    };
    for (size_t step = 0; step < changes.size(); ++step) {
        changes[step]();
        // The step comes between the change and the queries, so the world has a chance to refresh
        // what it keeps.
        Steps(1);
        for (engine::Collider* c : std::initializer_list<engine::Collider*>{&cap, &box, &sphere}) {
            const engine::WorldShape now = c->worldShape();
            // Aiming at the middle of the bounds makes every ray meet the shape, even a flattened
            // one. The starts are less than 5 away and the objects stand in separate lanes, so no
            // other collider should come first.
            const glm::vec3 at = c->bounds().center;
            for (const glm::vec3& from :
                 {at + glm::vec3(0, 0, -4), at + glm::vec3(3, 2, 1), at + glm::vec3(-2, 4, 0.5f)}) {
                const glm::vec3 toward = at - from;
                // The unit direction as the query makes it.
                const glm::vec3 dir = toward / std::sqrt(glm::dot(toward, toward));
                // Cast at the shape just read from the collider, without the world, so anything
                // stale in the world shows up as a difference.
                auto expected = engine::geometry::CastRay(now, from, dir, 20.0f);
                auto hit = world().Raycast({from, toward}, 20.0f);
                ASSERT_TRUE(expected) << "change " << step;
                ASSERT_TRUE(hit) << "change " << step << " " << c->object().name();
                EXPECT_EQ(hit->collider, c) << "change " << step;
                // Exact equality is meant: a tolerance would hide a placement that is only nearly
                // up to date.
                EXPECT_EQ(hit->distance, expected->distance) << "change " << step << " " << c->object().name();
            }
        }
    }
}

}  // namespace
