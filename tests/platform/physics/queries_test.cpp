#include "physics_fixture.h"

namespace {

using engine::QueryTriggers;

TEST_F(PhysicsTest, RayWithLayerMaskOneIgnoresObjectsOnOtherLayers) {
    Box("wall", {0, 1, 5}, {4, 4, 1}).SetLayer(5);
    engine::SceneObject& z = Zombie("zombie", {0, 1, 10}, true);
    Steps(1);
    engine::Ray ray{{0, 1, 0}, {0, 0, 1}};

    auto hit = world().Raycast(ray, 100, 1u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), &z);
    EXPECT_NEAR(hit->distance, 9.6f, 0.01f);
    EXPECT_NEAR(hit->point.z, 9.6f, 0.01f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 0.01f);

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
    EXPECT_FALSE(world().Raycast(ray, 100, 1u, QueryTriggers::Ignore));
    EXPECT_FALSE(world().Raycast(ray, 9.0f));
    auto all = world().RaycastAll(ray, 200);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->object().name(), "zombie");
    EXPECT_EQ(all[1].collider->object().name(), "far");
    EXPECT_NEAR(all[1].distance, 149.5f, 0.01f);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersTouchingTheBlast) {
    Zombie("inside", {3, 1, 0});
    Zombie("edge", {0, 1, 5.3f});  // surface 4.9 away
    Zombie("outside", {0, 1, -5.5f});
    Zombie("masked", {1, 1, 1}).SetLayer(2);
    Steps(1);
    std::vector<std::string> names;
    for (engine::Collider* c : world().OverlapSphere({0, 1, 0}, 5.0f, 1u)) names.push_back(c->object().name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"edge", "inside"}));
}

}  // namespace
