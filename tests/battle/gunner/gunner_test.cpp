#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "battle/in_game_manager.h"
#include "gunner_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/state_report.h"

using battle::PlayerController;

namespace {

// Heading in degrees, measured from +z towards +x: (0, y, 1) gives 0 and (5, y, 5) gives 45.
// Height is ignored, so a test that cares about pitch has to check forward.y itself.
float YawOf(const glm::vec3& forward) {
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// Relies on the gunner's first child carrying the Animator. Nothing is checked for null here, so a
// player laid out differently would crash the test and not fail it.
engine::Animator& AnimatorOf(PlayerController& pc) {
    return *pc.object().children().front()->GetComponent<engine::Animator>();
}

// The Ak-47 and the Shotgun differ in range and rate, so the values below show which of the two
// guns was really applied.
TEST_F(GunnerTest, LevelStartDressesTheGunnerWithTheFirstGunAndTheChosenSkin) {
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f), Gun("Shotgun", 14, 1.0f, 5, 9.0f)}, 150, 1);
    e_.Tick(kFrame);

    EXPECT_EQ(pc.hp, 150);
    EXPECT_EQ(pc.currentGunIndex(), 0);  // not the equipped Shotgun
    EXPECT_FLOAT_EQ(pc.range, 12.0f);
    // The animation speed is the gun's rate divided by three: 2 shots per second give 2/3.
    EXPECT_FLOAT_EQ(AnimatorOf(pc).GetFloat("shootSpeed"), 2.0f / 3.0f);
    // Fatal on failure, because the following lines dereference the gun.
    ASSERT_NE(pc.currentGun(), nullptr);
    EXPECT_EQ(pc.currentGun()->name(), "Ak-47");
    EXPECT_EQ(pc.currentGun()->parent(), pc.initGunTrans.get());

    // Both models now ride the gunner's own skeleton.
    ASSERT_EQ(pc.initCharacterTrans->children().size(), 1u);
    engine::SceneObject& skin = *pc.initCharacterTrans->children().front();
    EXPECT_EQ(skin.name(), "Soldier_Desert");
    engine::SkinnedMesh* gunMesh = pc.currentGun()->GetComponent<engine::SkinnedMesh>();
    engine::SkinnedMesh* skinMesh = skin.GetComponent<engine::SkinnedMesh>();
    // The mesh was authored against bones of its own; after dressing, its first bone must be the
    // object called GunSocket below the gunner's root.
    EXPECT_EQ(gunMesh->bones.front().get(), pc.rootTrans->FindDescendant("GunSocket"));
    EXPECT_EQ(skinMesh->rootBone.get(), pc.rootTrans.get());
    // Climbs from each bone until it meets the gunner's root or runs out of parents. A bone left
    // on the skin's own skeleton ends at null and fails with its name.
    for (const engine::ObjectRef& bone : skinMesh->bones) {
        const engine::SceneObject* up = bone.get();
        while (up && up != pc.rootTrans.get()) up = up->parent();
        EXPECT_EQ(up, pc.rootTrans.get()) << bone->name();
    }
}

// Covers the three phases of one gun: idle with the zombie too far, firing at its rate, then
// paused when the zombie leaves again.
TEST_F(GunnerTest, FiresAtTheGunsRateOnlyWhileAZombieIsInRange) {
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f)});
    battle::ZombieController& z = Zombie({0.0f, 0.0f, 30.0f});
    std::vector<double> volleys;
    float last = pc.fireCountDown;
    // Adding a half before the cast rounds to the nearest frame count; a plain cast could lose a
    // frame when the division lands just under a whole number.
    auto frames = [&](float seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) {
            e_.Tick(kFrame);
            // The count-down falls while it runs and jumps up when a shot resets it, so a rise
            // from one frame to the next marks a volley.
            if (pc.fireCountDown > last) volleys.push_back(e_.time().time);
            last = pc.fireCountDown;
        }
    };

    frames(1.0f);  // out of range: no shot, and the count-down does not run
    EXPECT_TRUE(volleys.empty());
    EXPECT_FLOAT_EQ(pc.userData.listGun[0].fireCountDown, 0.0f);

    z.object().SetPosition({0.0f, 0.0f, 8.0f});
    // At 2 shots per second, 1.6 s holds volleys at about 0, 0.5, 1.0 and 1.5 s.
    frames(1.6f);
    ASSERT_EQ(volleys.size(), 4u);  // at once, then every half second
    // Shots happen on frame boundaries, so a gap may be off by up to one frame; the extra percent
    // absorbs rounding.
    for (size_t i = 1; i < volleys.size(); ++i) EXPECT_NEAR(volleys[i] - volleys[i - 1], 0.5, kFrame * 1.01);

    z.object().SetPosition({0.0f, 0.0f, 30.0f});
    // Read after the zombie has moved but before the next tick, so the comparison below covers all
    // the frames without a target.
    const float paused = pc.userData.listGun[0].fireCountDown;
    frames(2.0f);
    EXPECT_EQ(volleys.size(), 4u);
    EXPECT_FLOAT_EQ(pc.userData.listGun[0].fireCountDown, paused);
    EXPECT_FALSE(AnimatorOf(pc).GetBool("isShoot"));
}

// The zombie stands straight ahead, which makes the gunner's own heading 0 and lets the bullets'
// yaw be compared with the bare spread angles.
TEST_F(GunnerTest, VolleyFansOutInPairsWithRandomDepth) {
    PlayerController& pc = MakePlayer({Gun("Shotgun", 14, 1.0f, 5, 20.0f)});
    Zombie({0.0f, 0.0f, 10.0f});
    e_.Tick(kFrame);

    const std::vector<engine::SceneObject*> shots = engine::Pools::Get(e_).Spawned("Bullets");
    ASSERT_EQ(shots.size(), 5u);
    const glm::vec3 muzzle = pc.firePoint->position();
    // The first bullet flies straight, then each pair opens 2.5 degrees further: bullets 1 and 2
    // at -2.5 and 2.5, bullets 3 and 4 at -5 and 5.
    const float expected[] = {0.0f, -2.5f, 2.5f, -5.0f, 5.0f};
    std::set<float> depths;
    for (size_t i = 0; i < shots.size(); ++i) {
        const glm::vec3 fwd = shots[i]->forward();
        EXPECT_NEAR(YawOf(fwd), expected[i], 1e-3f) << "bullet " << i;
        const glm::vec3 offset = shots[i]->position() - muzzle;
        // Splits the offset from the muzzle into a part along the flight direction and a
        // remainder. The remainder must vanish, since a sideways shift would move the bullet off
        // its line of fire.
        const float depth = glm::dot(offset, fwd);
        EXPECT_NEAR(glm::length(offset - fwd * depth), 0.0f, 1e-4f) << "moved only along its own direction";
        if (i == 0) {
            EXPECT_NEAR(depth, 0.0f, 1e-5f);
        } else {
            EXPECT_LE(std::abs(depth), 0.5f + 1e-5f);
        }
        depths.insert(depth);
        const auto* body = shots[i]->GetComponent<engine::Rigidbody>();
        EXPECT_NEAR(glm::length(body->velocity - fwd * 75.0f), 0.0f, 1e-3f);
    }
    // The first bullet contributes a depth near 0, so more than two distinct values means the
    // fanned bullets do not share one offset.
    EXPECT_GT(depths.size(), 2u) << "the depth offsets are drawn per bullet";
}

// The upper limit is inclusive: a zombie at 12.01 is refused by a range of 12, one at exactly 12
// is taken.
TEST_F(GunnerTest, TargetsTheNearestZombieUpToExactlyItsRange) {
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f)});
    battle::ZombieController& far = Zombie({12.01f, 0.0f, 0.0f});
    e_.Tick(kFrame);
    EXPECT_FALSE(pc.target);
    // The distance to the nearest zombie is recorded even when it is too far to become the target.
    EXPECT_NEAR(pc.distanceToTarget, 12.01f, 1e-4f);

    battle::ZombieController& edge = Zombie({0.0f, 0.0f, 12.0f});
    e_.Tick(kFrame);
    EXPECT_EQ(pc.target.get(), &edge.object());
    EXPECT_FLOAT_EQ(pc.distanceToTarget, 12.0f);
    EXPECT_TRUE(AnimatorOf(pc).GetBool("isShoot"));
    EXPECT_NEAR(YawOf(pc.object().forward()), 0.0f, 1e-3f);

    // Turning is yaw only, towards the nearer of the two.
    far.object().SetPosition({5.0f, 3.0f, 5.0f});
    e_.Tick(kFrame);
    EXPECT_EQ(pc.target.get(), &far.object());
    // Offsets of 5 in both x and z give 45 degrees. The zombie is also raised by 3, which must not
    // tilt the gunner.
    EXPECT_NEAR(YawOf(pc.object().forward()), 45.0f, 1e-3f);
    EXPECT_NEAR(pc.object().forward().y, 0.0f, 1e-5f);
}

// SwitchGun answers the new index, or -1 when no other gun is bought, in which case the current
// one stays. With guns 0, 2 and 3 bought, the calls skip 1 and wrap: 2, 3, 0, 2.
TEST_F(GunnerTest, SwitchGunCyclesThroughBoughtGunsOnly) {
    struct Case {
        std::vector<bool> bought;
        std::vector<int> switches;  // answers of successive SwitchGun calls
    };
    const Case cases[] = {
        {{true, false, false}, {-1, -1}},
        {{true, false, true, true}, {2, 3, 0, 2}},
        {{true, true}, {1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<data::GunData> guns;
        // Each gun's name and range carry its index, so either one identifies the gun in hand
        // after a switch.
        for (size_t i = 0; i < c.bought.size(); ++i)
            guns.push_back(Gun(("Gun" + std::to_string(i)).c_str(), 10, 1.0f, 1, 10.0f + static_cast<float>(i),
                               data::ShootType::Bullet, c.bought[i]));
        PlayerController& pc = MakePlayer(guns);
        e_.Tick(kFrame);
        for (int expected : c.switches) {
            const int before = pc.currentGunIndex();
            // Kept from before the switch, as currentGun() then names the replacement and the old
            // model could no longer be looked up in its pool.
            engine::SceneObject* oldGun = pc.currentGun();
            const int got = pc.SwitchGun();
            ASSERT_EQ(got, expected);
            const int now = expected < 0 ? before : expected;
            EXPECT_EQ(pc.currentGunIndex(), now);
            EXPECT_FLOAT_EQ(pc.range, 10.0f + static_cast<float>(now));
            EXPECT_EQ(pc.currentGun()->name(), "Gun" + std::to_string(now));
            if (expected >= 0) {
                EXPECT_FALSE(engine::Pools::Get(e_).IsSpawned(oldGun)) << "old model back in its pool";
            }
        }
        // The zero-length tick completes the destruction without advancing time, so the next case
        // does not start with two gunners.
        e_.Destroy(&pc.object());
        e_.Tick(0.0f);
    }
}

// The bullet gun comes first so that the switch to a beam is tested too. The two beam guns differ
// in damage, 30 and 50, to tell which value is in use.
TEST_F(GunnerTest, BeamStretchesToItsTargetAndDealsATenthOfTheFirstBeamGunsDamagePerStep) {
    PlayerController& pc =
        MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 14.0f), Gun("Laser", 30, 8.0f, 1, 14.0f, data::ShootType::Beam),
                    Gun("Laser2", 50, 8.0f, 1, 14.0f, data::ShootType::Beam)});
    e_.Tick(kFrame);
    ASSERT_EQ(pc.SwitchGun(), 1);
    // A beam gun sets the animation speed to 0 whatever its rate; the rate of 8 here would
    // otherwise show up.
    EXPECT_FLOAT_EQ(AnimatorOf(pc).GetFloat("shootSpeed"), 0.0f);
    EXPECT_EQ(pc.GetShootType(), data::ShootType::Beam);

    battle::ZombieController& z = Zombie({0.0f, 0.0f, 12.0f}, 10000.0f);
    for (int i = 0; i < 5; ++i) e_.Tick(0.02f);  // one physics step per frame
    EXPECT_TRUE(pc.laserBeam->activeSelf());
    EXPECT_TRUE(pc.laserFlash->activeSelf());
    EXPECT_TRUE(pc.laserImpact->activeSelf());
    EXPECT_FLOAT_EQ(pc.beamBg->localScale().x, 32.5f);
    EXPECT_EQ(source_->clip(), sound_->laser);
    EXPECT_TRUE(engine::Pools::Get(e_).Spawned("Bullets").empty());

    // Taken after the warm-up frames, so a frame spent starting the beam does not count in the ten
    // measured steps.
    float before = z.hp;
    for (int i = 0; i < 10; ++i) e_.Tick(0.02f);
    // Ten steps at a tenth of 30 make 10 * 3 = 30.
    EXPECT_NEAR(before - z.hp, 30.0f, 1e-3f);

    ASSERT_EQ(pc.SwitchGun(), 2);  // the beam keeps the damage it took first
    for (int i = 0; i < 3; ++i) e_.Tick(0.02f);
    before = z.hp;
    for (int i = 0; i < 10; ++i) e_.Tick(0.02f);
    // Damage re-read from the second beam gun would make 10 * 5 = 50 here.
    EXPECT_NEAR(before - z.hp, 30.0f, 1e-3f);

    // No target: beam parts hidden and the laser sound stopped.
    z.object().SetPosition({0.0f, 0.0f, 40.0f});
    e_.Tick(0.02f);
    EXPECT_FALSE(pc.laserBeam->activeSelf());
    EXPECT_FALSE(pc.laserFlash->activeSelf());
    EXPECT_FALSE(pc.laserImpact->activeSelf());
    EXPECT_EQ(source_->clip(), nullptr);
}

// Without a target the sound player's source is stopped, but a one-shot still sounding on it (the
// win jingle here) plays to its end: it is the sound the player should hear.
TEST_F(GunnerTest, NoTargetStopsTheSoundSourceButLetsTheJinglePlayOut) {
    MakePlayer({Gun("Laser", 30, 8.0f, 1, 14.0f, data::ShootType::Beam)});
    sound_->win = Clip("win");
    battle::ZombieController& z = Zombie({0.0f, 0.0f, 12.0f}, 10000.0f);
    for (int i = 0; i < 3; ++i) e_.Tick(0.02f);
    ASSERT_EQ(source_->clip(), sound_->laser);
    ASSERT_TRUE(source_->isPlaying());

    // The jingle shares the source with the looping beam clip, which is why stopping one must not
    // silence the other.
    sound_->SoundWin();
    z.object().SetPosition({0.0f, 0.0f, 40.0f});
    e_.Tick(0.02f);
    EXPECT_EQ(source_->clip(), nullptr) << "the beam's voice ends";
    EXPECT_TRUE(source_->isPlaying()) << "the jingle goes on";
    // The bound of 400 frames, 8 s, keeps a jingle that never ends from hanging the test; the
    // check after the loop then fails.
    for (int i = 0; i < 400 && source_->isPlaying(); ++i) e_.Tick(0.02f);
    EXPECT_FALSE(source_->isPlaying());

    // Any clip left on the source is taken off while the gunner has nothing to shoot.
    source_->SetClip(Clip("hit"));
    source_->Play();
    e_.Tick(0.02f);
    EXPECT_EQ(source_->clip(), nullptr);
    EXPECT_FALSE(source_->isPlaying());
}

// Exactly half is not yet low: from 100, a hit of 51 leaves 49 and swaps the sprite, a hit of 50
// leaves 50 and does not.
TEST_F(GunnerTest, HitPointBarTurnsRedBelowHalf) {
    struct Case {
        int hit;
        bool red;
    };
    for (const Case c : {Case{51, true}, Case{50, false}}) {
        PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f)}, 100);
        e_.Tick(kFrame);
        // Drops whatever was recorded while the gunner started, so a sprite found later comes from
        // this hit.
        hud_->sprites.clear();
        pc.TakeDamage(c.hit);
        EXPECT_EQ(pc.GetHp(), 100 - c.hit);
        EXPECT_EQ(hud_->hpTexts.back(), 100 - c.hit);
        EXPECT_FLOAT_EQ(hud_->hpValues.back(), static_cast<float>(100 - c.hit) / 100.0f);
        EXPECT_EQ(!hud_->sprites.empty(), c.red) << "hit " << c.hit;
        e_.Destroy(&pc.object());
        e_.Tick(0.0f);
    }
}

TEST_F(GunnerTest, DeathEndsTheLevelOnceAndLaterHitsKeepZeroHitPoints) {
    // The manager is given a pointer to this empty set, so it has to outlive the test body; static
    // storage sees to that.
    static const data::SerializableSet kNoWaves;
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f)}, 100);
    engine::SceneObject& flow = e_.CreateObject("InGameManager");
    flow.AddComponent<battle::InGameManager>().levelData = &kNoWaves;
    Zombie({0.0f, 0.0f, 8.0f});
    e_.Tick(kFrame);

    // Two hits of 60 add up to more than the 100 hit points, so the second checks that the total
    // stops at 0 and not at -20.
    pc.TakeDamage(60);
    pc.TakeDamage(60);
    EXPECT_EQ(pc.GetHp(), 0);
    EXPECT_EQ(pc.deadCount(), 1);
    EXPECT_EQ(hud_->hpTexts.back(), 0);
    EXPECT_FLOAT_EQ(hud_->hpValues.back(), 0.0f);
    EXPECT_FALSE(pc.enabled()) << "the battle stops the gunner";
    EXPECT_FALSE(AnimatorOf(pc).GetBool("isShoot"));

    pc.TakeDamage(10);
    EXPECT_EQ(pc.GetHp(), 0);
    // The death counter goes up on each hit that finds or leaves him at zero, while the end panel
    // below must still appear once.
    EXPECT_EQ(pc.deadCount(), 2);
    Run(1.5f);
    EXPECT_EQ(hud_->endPanels, 1);
    EXPECT_FALSE(data::DataController::LoadGameResultData().win);

    // The end sequence wakes the gunner again; dead, he finds no target.
    EXPECT_TRUE(pc.enabled());
    // The zombie still stands 8 units away, well within the range of 12, so a missing target here
    // is due to his death.
    e_.Tick(kFrame);
    EXPECT_FALSE(pc.target);
}

// Removal returns how many attackers remain. Adding a twice and b once lists 2; removing a leaves
// 1, removing it again changes nothing, and removing b leaves 0.
TEST_F(GunnerTest, AttackersAreListedOnceAndRemovalAnswersTheRest) {
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f)});
    engine::SceneObject& a = Zombie({0.0f, 0.0f, 30.0f}).object();
    engine::SceneObject& b = Zombie({1.0f, 0.0f, 30.0f}).object();
    pc.AddZombieAttack(a);
    pc.AddZombieAttack(a);
    pc.AddZombieAttack(b);
    EXPECT_EQ(pc.listZombieAttack.size(), 2u);
    EXPECT_EQ(pc.RemoveZombieAttack(a), 1);
    EXPECT_EQ(pc.RemoveZombieAttack(a), 1);
    EXPECT_EQ(pc.RemoveZombieAttack(b), 0);
}

TEST_F(GunnerTest, PlayerStateReportsHitPointsGunAndDeath) {
    PlayerController& pc = MakePlayer({Gun("Ak-47", 20, 2.0f, 1, 12.0f), Gun("M249", 18, 4.0f, 1, 13.0f)}, 80);
    e_.Tick(kFrame);
    pc.SwitchGun();
    pc.TakeDamage(30);
    nlohmann::json state;
    engine::StateReport::Get(e_).Collect(state);
    EXPECT_EQ(state["player"], (nlohmann::json{{"hp", 50}, {"gun", 1}, {"dead", false}}));

    e_.Destroy(&pc.object());
    e_.Tick(0.0f);
    // Starts from an empty object, because the "player" entry of the first collection would
    // otherwise still be there.
    state = nlohmann::json::object();
    engine::StateReport::Get(e_).Collect(state);
    EXPECT_FALSE(state.contains("player"));
}

}  // namespace
