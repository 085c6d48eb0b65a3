#include "platform/physics/internal/geometry.h"
#include "physics_fixture.h"

namespace {

struct PointCase {
    glm::vec3 query;
    glm::vec3 expected;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PhysicsTest, ClosestPointOnARotatedScaledBox) {
    engine::SceneObject& o = Box("box", {10, 0, 0}, {2, 2, 2});
    o.SetEulerAngles({0, 90, 0});  // local x now points along world -z
    o.SetLocalScale({2, 1, 1});    // 4 along world z, 2 along x and y
    auto* box = o.GetComponent<engine::BoxCollider>();
    const PointCase cases[] = {
        {{10, 0, 9}, {10, 0, 2}},        // beyond the long face
        {{15, 5, 0}, {11, 1, 0}},        // past an edge
        {{13, -3, -5}, {11, -1, -2}},    // past a corner
        {{10.5f, 0, 1}, {10.5f, 0, 1}},  // inside: the point itself
    };
    for (const PointCase& c : cases) ExpectNear(box->ClosestPoint(c.query), c.expected);
}

TEST_F(PhysicsTest, ClosestPointOnCapsules) {
    // Radius 0.4, height 1.8, centred 1 up: the segment runs y 0.5..1.5.
    engine::SceneObject& up = Zombie("up", {0, 0, 0});
    auto* capsule = up.GetComponent<engine::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    const PointCase cases[] = {
        {{3, 1.2f, 0}, {0.4f, 1.2f, 0}},                        // beside the straight part
        {{0, 5, 0}, {0, 1.9f, 0}},                              // above the top cap
        {{0, -2.5f, 4}, {0, 0.5f - 0.4f * 0.6f, 0.4f * 0.8f}},  // below, off to the side: on the bottom cap
        {{0.1f, 1, 0}, {0.1f, 1, 0}},                           // inside
    };
    for (const PointCase& c : cases) ExpectNear(capsule->ClosestPoint(c.query), c.expected);

    auto& lying = e.CreateObject("lying").AddComponent<engine::CapsuleCollider>();
    lying.direction = engine::CapsuleCollider::Axis::Z;
    lying.radius = 0.5f;
    lying.height = 3.0f;
    ExpectNear(lying.ClosestPoint({0, 0, 10}), {0, 0, 1.5f});
    ExpectNear(lying.ClosestPoint({0, 4, 0.5f}), {0, 0.5f, 0.5f});
}

TEST_F(PhysicsTest, BoundsFollowTheShape) {
    engine::Bounds b = Zombie("z", {1, 2, 3}).GetComponent<engine::Collider>()->bounds();
    ExpectNear(b.center, {1, 2, 3});
    ExpectNear(b.extents, {0.4f, 0.9f, 0.4f});
}

}  // namespace

namespace {

engine::WorldShape CapsuleShape(glm::vec3 a, glm::vec3 b, float r) {
    engine::WorldShape s;
    s.kind = engine::WorldShape::Kind::Capsule;
    s.a = a;
    s.b = b;
    s.radius = r;
    return s;
}

TEST(GeometryTouch, CapsuleAgainstBoxFindsTheNearestPartOfTheSegment) {
    engine::WorldShape box;  // unit cube at the origin
    box.kind = engine::WorldShape::Kind::Box;
    box.halfExtents = glm::vec3(0.5f);
    struct Case {
        const char* what;
        engine::WorldShape capsule;
        bool touches;
    };
    const Case cases[] = {
        // Only the middle of the segment comes near: the ends are far off either side.
        {"across the top", CapsuleShape({-5, 0.8f, 0}, {5, 0.8f, 0}, 0.31f), true},
        {"across, just clear", CapsuleShape({-5, 0.8f, 0}, {5, 0.8f, 0}, 0.29f), false},
        // The line x + y = 1.3 passes 0.212 from the box's edge at x = y = 0.5.
        {"diagonal past an edge", CapsuleShape({-3, 4.3f, 0}, {3, -1.7f, 0}, 0.25f), true},
        {"diagonal, just clear", CapsuleShape({-3, 4.3f, 0}, {3, -1.7f, 0}, 0.2f), false},
        {"standing on top", CapsuleShape({0, 0.9f, 0}, {0, 2, 0}, 0.4f), true},
        {"beside, clear", CapsuleShape({1.2f, -1, 0}, {1.2f, 1, 0}, 0.6f), false},
    };
    for (const Case& c : cases) {
        auto contact = engine::geometry::Touch(c.capsule, box, 0.0f);
        EXPECT_EQ(contact.has_value(), c.touches) << c.what;
        if (contact) {
            EXPECT_GT(contact->normal.y, 0.5f) << c.what;  // from the box out towards the capsule
        }
    }
}

}  // namespace

namespace {

engine::WorldShape BoxShape(glm::vec3 center, glm::vec3 half) {
    engine::WorldShape s;
    s.kind = engine::WorldShape::Kind::Box;
    s.a = s.b = center;
    s.halfExtents = half;
    return s;
}

engine::WorldShape SphereShape(glm::vec3 center, float r) {
    engine::WorldShape s;
    s.a = s.b = center;
    s.radius = r;
    return s;
}

TEST(GeometrySweep, MoversStopAtTheFirstTouchWhateverTheirShapes) {
    // A wall 0.1 thick at z 4.95..5.05, far thinner than any mover's step below.
    const engine::WorldShape wall = BoxShape({0, 0, 5}, {3, 3, 0.05f});
    struct Case {
        const char* what;
        engine::WorldShape mover;
        glm::vec3 delta;
        engine::WorldShape target;
        std::optional<float> fraction;  // none: no touch
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"capsule into the wall",
         CapsuleShape({0, -0.5f, 0}, {0, 0.5f, 0}, 0.4f),
         {0, 0, 20},
         wall,
         4.55f / 20,
         {0, 0, -1}},
        {"box into the wall", BoxShape({0, 0, 0}, glm::vec3(0.25f)), {0, 0, 10}, wall, 4.7f / 10, {0, 0, -1}},
        {"box onto a ball",
         BoxShape({0, 0, 0}, glm::vec3(0.5f)),
         {0, 0, 10},
         SphereShape({0, 0, 6}, 1.0f),
         4.5f / 10,
         {0, 0, -1}},
        {"capsule onto a capsule",
         CapsuleShape({0, 0, 0}, {0, 1, 0}, 0.5f),
         {-8, 0, 0},
         CapsuleShape({-4, 0, 0}, {-4, 1, 0}, 0.5f),
         3.0f / 8,
         {1, 0, 0}},
        {"capsule passing over the wall", CapsuleShape({0, 4, 0}, {0, 5, 0}, 0.4f), {0, 0, 20}, wall, std::nullopt, {}},
        {"box heading away", BoxShape({0, 0, 8}, glm::vec3(0.5f)), {0, 0, 10}, wall, std::nullopt, {}},
        {"capsule already inside", CapsuleShape({0, 0, 4.9f}, {0, 1, 4.9f}, 0.4f), {0, 0, -5}, wall, 0.0f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        const auto hit = engine::geometry::Sweep(c.mover, c.delta, c.target);
        ASSERT_EQ(hit.has_value(), c.fraction.has_value()) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit->fraction, *c.fraction, 1e-3f) << c.what;
        EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f) << c.what;
        // The mover stands touching the target there, and clear of it a little before.
        const engine::WorldShape at = engine::geometry::Translated(c.mover, c.delta * hit->fraction);
        EXPECT_TRUE(engine::geometry::Touch(at, c.target, 1e-3f)) << c.what;
        if (hit->fraction > 0.01f) {
            const engine::WorldShape before = engine::geometry::Translated(c.mover, c.delta * (hit->fraction - 0.01f));
            EXPECT_FALSE(engine::geometry::Touch(before, c.target, 0.0f)) << c.what;
        }
    }
}

}  // namespace
