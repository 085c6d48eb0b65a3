#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "battle/bullet_controller.h"
#include "gunner_fixture.h"
#include "platform/physics/box_collider.h"

using battle::BulletController;

namespace {

constexpr const char* kBullet = "Prefabs/Bullet/Bullet";

class Projectiles : public GunnerTest {
protected:
    // A bullet from "Bullets" at `from`, woken and started, then given its damage, range and kind
    // and sent along +z at the gunner's speed.
    BulletController& Fire(const glm::vec3& from, int damage, float range, bool isTouch) {
        engine::SceneObject* o = engine::Pools::Get(e_).Spawn("Bullets", engine::Template{kBullet}, from);
        e_.Tick(0.0f);  // runs its Start without a physics step
        auto* b = o->GetComponent<BulletController>();
        b->damage = damage;
        b->range = range;
        b->isTouch = isTouch;
        o->GetComponent<engine::Rigidbody>()->velocity = o->forward() * 75.0f;
        return *b;
    }
    bool Out(const BulletController& b) { return engine::Pools::Get(e_).IsSpawned(&b.object()); }
    size_t Effects() { return engine::Pools::Get(e_).SpawnedCount("FxPool"); }
};

TEST_F(Projectiles, TouchBulletsDealHalfRoundedDownAndStillLeaveTheirEffect) {
    struct Case {
        bool isTouch;
        int damage;
        float dealt;
    };
    const Case cases[] = {{true, 25, 12.0f}, {false, 25, 25.0f}, {true, 1, 0.0f}, {false, 1, 1.0f}};
    float x = 0.0f;
    for (const Case& c : cases) {
        battle::ZombieController& z = Zombie({x, 0.0f, 6.0f}, 100.0f);
        engine::Pools::Get(e_).DespawnAll("FxPool");
        BulletController& b = Fire({x, 1.4f, 0.0f}, c.damage, 20.0f, c.isTouch);
        Run(0.2f);
        EXPECT_FLOAT_EQ(100.0f - z.hp, c.dealt) << "touch " << c.isTouch << ", damage " << c.damage;
        EXPECT_FALSE(Out(b));
        EXPECT_EQ(Effects(), 1u);
        EXPECT_EQ(b.rb->velocity, glm::vec3(0.0f));
        x += 3.0f;
    }
}

TEST_F(Projectiles, ObstacleWithdrawsTheBulletWithoutEffectOrDamage) {
    engine::SceneObject& wall = e_.CreateObject("Wall");
    wall.SetTag("Obstacle");
    wall.SetPosition({0.0f, 1.5f, 5.0f});
    wall.AddComponent<engine::BoxCollider>().size = {4.0f, 3.0f, 0.5f};
    battle::ZombieController& z = Zombie({0.0f, 0.0f, 8.0f}, 100.0f);

    BulletController& b = Fire({0.0f, 1.4f, 0.0f}, 30, 20.0f, false);
    Run(0.3f);
    EXPECT_FALSE(Out(b));
    EXPECT_EQ(Effects(), 0u);
    EXPECT_FLOAT_EQ(z.hp, 100.0f);
}

TEST_F(Projectiles, BulletIsWithdrawnOnceBeyondItsRange) {
    BulletController& b = Fire({0.0f, 1.4f, 0.0f}, 30, 20.0f, false);
    bool withdrawn = false;
    for (int i = 0; i < 40 && !withdrawn; ++i) {
        e_.Tick(kFrame);
        const float flown = glm::distance(b.startPos, b.object().position());
        withdrawn = !Out(b);
        if (withdrawn) {
            EXPECT_GT(flown, 20.0f);
        } else {
            EXPECT_LE(flown, 20.0f);
        }
    }
    EXPECT_TRUE(withdrawn);
    EXPECT_EQ(Effects(), 0u);
}

// Taken again 14 units up the road (a tap's fire point near its zombie) with a range of 10: measured
// from where the object first started, it would be withdrawn in its first frame and the tap lost.
TEST_F(Projectiles, ReusedBulletMeasuresFromWhereItWasTakenAndKeepsTheValuesItLastHad) {
    BulletController& first = Fire({0.0f, 1.4f, 0.0f}, 40, 10.0f, false);
    Run(0.5f);  // flies out of range and goes back to the pool
    ASSERT_FALSE(Out(first));

    engine::SceneObject* again =
        engine::Pools::Get(e_).Spawn("Bullets", engine::Template{kBullet}, {0.0f, 1.4f, 14.0f});
    ASSERT_EQ(again, &first.object());
    EXPECT_FALSE(first.isTouch) << "each reuse starts as a gunner's bullet";
    first.isTouch = true;
    battle::ZombieController& z = Zombie({0.0f, 0.0f, 17.0f}, 100.0f);
    first.rb->velocity = {0.0f, 0.0f, 75.0f};
    Run(0.2f);
    EXPECT_EQ(first.startPos, glm::vec3(0.0f, 1.4f, 14.0f));
    EXPECT_EQ(first.damage, 40);
    EXPECT_FLOAT_EQ(first.range, 10.0f);
    EXPECT_FLOAT_EQ(100.0f - z.hp, 20.0f);
}

// At 75 units/s a bullet moves 1.5 units per physics step, nearly twice a zombie's width: only the
// swept test finds every one of these.
TEST_F(Projectiles, FastBulletNeverPassesThroughAZombie) {
    int misses = 0;
    for (float depth = 2.0f; depth < 14.0f; depth += 0.37f) {
        for (float side : {0.0f, 0.3f, -0.35f}) {
            battle::ZombieController& z = Zombie({side, 0.0f, depth}, 100.0f);
            BulletController& b = Fire({0.0f, 1.4f, 0.0f}, 10, 30.0f, false);
            Run(0.3f);
            if (z.hp != 90.0f || Out(b)) ++misses;
            engine::Pools::Get(e_).DespawnAll("Zombies");
            engine::Pools::Get(e_).DespawnAll("FxPool");
        }
    }
    EXPECT_EQ(misses, 0);
}

TEST_F(Projectiles, HitEffectGoesBackToItsPoolHalfASecondLater) {
    Zombie({0.0f, 0.0f, 3.0f}, 100.0f);
    Fire({0.0f, 1.4f, 0.0f}, 10, 20.0f, false);
    e_.Tick(0.02f);
    e_.Tick(0.02f);
    ASSERT_EQ(Effects(), 1u);
    engine::SceneObject* fx = engine::Pools::Get(e_).Spawned("FxPool").front();
    Run(0.45f);
    EXPECT_TRUE(engine::Pools::Get(e_).IsSpawned(fx));
    Run(0.1f);
    EXPECT_FALSE(engine::Pools::Get(e_).IsSpawned(fx));
}

// Put away early and taken out again for a new hit, an effect keeps its full half second: the
// return queued for its first life must not cut the second one short.
TEST_F(Projectiles, AHitEffectReusedEarlyLivesItsWholeNewLife) {
    const engine::Template hitFx{"Prefabs/Fx/HitFx"};
    engine::SceneObject* fx = engine::Pools::Get(e_).Spawn("FxPool", hitFx, glm::vec3(0.0f));
    ASSERT_NE(fx, nullptr);
    Run(0.3f);
    engine::Pools::Get(e_).Despawn("FxPool", fx);
    ASSERT_EQ(engine::Pools::Get(e_).Spawn("FxPool", hitFx, glm::vec3(0.0f)), fx);
    Run(0.3f);  // past the first life's end
    EXPECT_TRUE(engine::Pools::Get(e_).IsSpawned(fx));
    Run(0.25f);
    EXPECT_FALSE(engine::Pools::Get(e_).IsSpawned(fx));
}

}  // namespace
