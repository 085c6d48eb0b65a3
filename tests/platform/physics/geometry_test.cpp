#include "physics_fixture.h"
#include "platform/physics/geometry.h"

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
        {{10, 0, 9}, {10, 0, 2}},      // beyond the long face
        {{15, 5, 0}, {11, 1, 0}},      // past an edge
        {{13, -3, -5}, {11, -1, -2}},  // past a corner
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
        {{3, 1.2f, 0}, {0.4f, 1.2f, 0}},   // beside the straight part
        {{0, 5, 0}, {0, 1.9f, 0}},         // above the top cap
        {{0, -2.5f, 4}, {0, 0.5f - 0.4f * 0.6f, 0.4f * 0.8f}},  // below, off to the side: on the bottom cap
        {{0.1f, 1, 0}, {0.1f, 1, 0}},      // inside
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
