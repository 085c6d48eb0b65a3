/*
 * Checks how zombies are scaled by level, hurt, spawned and set to attack. The scaling test uses
 * bare controllers; the others build a battle whose wave table decides what comes out, and wait
 * 1.1 seconds where they need the first zombies, which appear after one. They then act on the
 * pooled zombies directly and read the effect from the pool, the manager's counters and the
 * recording HUD.
 */
#include <cmath>

#include "flow_fixture.h"

using namespace flowtest;

TEST(ZombieUpgrade, ScalesEveryTenLevelsWithTruncatedSteps) {
    struct Case {
        int health, dame;
        float speed;
        int level, wantHealth, wantDame;
        float wantSpeed;
    };
    // A step is a quarter of health, a quarter of damage and 0.1 speed, taken level / 10 times.
    // Each step is truncated before it is multiplied: damage 10 has a step of 2, so level 20 gives
    // 14, not 15. Level 9 has no step yet, and level 25 has two.
    const Case cases[] = {
        {100, 10, 1.5f, 9, 100, 10, 1.5f},  {100, 10, 1.5f, 10, 125, 12, 1.6f}, {100, 10, 1.5f, 20, 150, 14, 1.7f},
        {100, 10, 1.5f, 25, 150, 14, 1.7f}, {30, 5, 1.0f, 10, 37, 6, 1.1f},  // 7.5 and 1.25 truncate
    };
    engine::Engine e;
    for (const Case& c : cases) {
        battle::ZombieController z;
        z.zombieData = data::ZombieData{"Farmer", data::ZombieType::Farmer, c.health, c.dame, c.speed};
        z.UpgradeZombie(c.level);
        EXPECT_EQ(z.zombieUpgrade.health, c.wantHealth) << c.health << " at " << c.level;
        EXPECT_EQ(z.zombieUpgrade.dame, c.wantDame) << c.dame << " at " << c.level;
        EXPECT_NEAR(z.zombieUpgrade.speed, c.wantSpeed, 1e-5f) << c.level;
        EXPECT_EQ(z.zombieUpgrade.zombieName, "Farmer");
    }
}

TEST_F(FlowTest, HitPointsRunOutAtZeroAndTheDeathIsReportedOnce) {
    BuildBattle(10, {Wave(1, {2}), Wave(2, {1})});
    RunFor(1.1f);
    std::vector<battle::ZombieController*> zs = Zombies();
    ASSERT_EQ(zs.size(), 1u);
    battle::ZombieController& z = *zs[0];
    ASSERT_FLOAT_EQ(z.hp, 75.0f);  // Farmer 60 at level 10
    // Leaves 0.5 of the 75 points. Halves are exact in floating point, so the next hit reaches
    // zero without rounding error.
    z.TakeDame(74.5f);
    EXPECT_TRUE(engine::Pools::Get(*engine_).IsSpawned(&z.object()));
    z.TakeDame(0.5f);  // exactly 0 removes it
    EXPECT_FALSE(engine::Pools::Get(*engine_).IsSpawned(&z.object()));
    // Further hits in the same step reach a zombie that has already gone.
    z.TakeDame(30.0f);
    z.TakeDame(30.0f);
    // Counted per late hit, the deaths would come to 3.
    EXPECT_EQ(manager_->totalOfZombieDead(), 1);
    EXPECT_EQ(manager_->currentWave(), 0);  // the wave of 2 is not cleared by one zombie
}

TEST_F(FlowTest, SpawnChainsRunSideBySideAndMoveTheProgressBar) {
    BuildBattle(1, {Wave(1, {10, 0, 2})});
    struct Seen {
        std::string kind;
        double at;
    };
    std::vector<Seen> seen;
    const double start = engine_->time().time;
    // How many pool entries have been seen; those past it are new this frame. This works because
    // nothing is killed during the run, so the list only grows.
    size_t known = 0;
    for (int i = 0; i < 60 * 24; ++i) {
        Tick();
        std::vector<engine::SceneObject*> out = engine::Pools::Get(*engine_).Spawned("Zombies");
        for (size_t k = known; k < out.size(); ++k) {
            seen.push_back({out[k]->GetComponent<battle::ZombieController>()->zombieData.zombieName,
                            engine_->time().time - start});
            // Checked on the frame the zombie is first seen, against the fixture's spawnPos of (4,
            // 28): x anywhere within 4 of the middle, z at 28.
            const glm::vec3 p = out[k]->position();
            EXPECT_LE(std::abs(p.x), 4.0f);
            EXPECT_FLOAT_EQ(p.z, 28.0f);
        }
        known = out.size();
    }
    std::vector<double> farmers, clowns;
    for (const Seen& s : seen) (s.kind == "Farmer" ? farmers : clowns).push_back(s.at);
    ASSERT_EQ(farmers.size(), 10u);
    ASSERT_EQ(clowns.size(), 2u);
    EXPECT_NEAR(farmers[1] - farmers[0], 2.333, 0.05);
    // Each wait ends on a frame, so nine intervals may run up to nine frames late in all.
    EXPECT_NEAR(farmers[9] - farmers[0], 21.0 + 4.5 * kFrame, 4.5 * kFrame + 1e-3);
    EXPECT_NEAR(clowns[1] - clowns[0], 10.333, 0.05);
    EXPECT_NEAR(farmers[0], 1.0, 0.05);  // one second after the level starts
    // One value of 0 at the start and one for each of the 12 spawns make 13. The first spawn moves
    // the bar to 1/12, the last to 1.
    ASSERT_GE(hud_->progress.size(), 13u);
    EXPECT_FLOAT_EQ(hud_->progress.front(), 0.0f);
    EXPECT_NEAR(hud_->progress[1], 1.0f / 12.0f, 1e-6f);
    EXPECT_FLOAT_EQ(hud_->progress.back(), 1.0f);
    EXPECT_EQ(manager_->zombieSpawn(), 12);
}

TEST_F(FlowTest, ReachingTheLineStartsHittingOnceASecondAndNotWhenDead) {
    BuildBattle(1, {Wave(1, {1, 1})});
    RunFor(1.1f);
    std::vector<battle::ZombieController*> zs = Zombies();
    ASSERT_EQ(zs.size(), 2u);
    engine::SceneObject& line = engine_->CreateObject("Destination");
    line.SetTag("Destination");
    line.SetPosition({0.0f, 1.0f, -9.0f});
    line.AddComponent<engine::BoxCollider>().size = {14.0f, 2.0f, 0.6f};

    // Written straight to the field, so no death is handled and the zombie stays in the pool, able
    // to touch the line.
    zs[1]->hp = 0.0f;  // already emptied: it must not start attacking
    // Puts both inside the line's box, which spans x -7 to 7, y 0 to 2 and z -9.3 to -8.7. From
    // here the gunner at (0, 0, -13) lies almost straight along negative z, about -0.97 once
    // normalised, which the facing check below relies on.
    for (battle::ZombieController* z : zs) z->object().SetPosition({1.0f, 0.0f, -9.0f});
    Tick(2);
    EXPECT_TRUE(zs[0]->attacking());
    EXPECT_FALSE(zs[1]->attacking());
    EXPECT_TRUE(hud_->attacked);
    auto* anim = zs[0]->object().children().front()->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->GetBool("isAttack"));
    // Facing the gunner behind the line.
    EXPECT_LT(zs[0]->object().forward().z, -0.9f);
}
