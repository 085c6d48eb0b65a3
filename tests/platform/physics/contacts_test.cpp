/*
 * Builds small scenes, advances the engine in 0.02 s steps and checks which contact messages reach
 * which side, how often and in what order. Objects made by the fixture write their messages as
 * text lines into one shared log, and the tests count those lines after stepping. The cases cover
 * fast movers that cross a target between two steps, objects that leave or return while touching,
 * and pairs that must stay silent.
 */
#include <algorithm>

#include "physics_fixture.h"

namespace {

// Goes back to its "pool" (deactivates) on the first zombie it enters, as a bullet does.
struct DespawnOnZombie : engine::Component {
    // Owned by the test body, so no step may run once that body has returned.
    std::vector<std::string>* hits;
    explicit DespawnOnZombie(std::vector<std::string>* h) : hits(h) {}
    void OnTriggerEnter(engine::Collider& other) override {
        if (!other.object().CompareTag("Zombie")) return;
        hits->push_back(other.object().name());
        // Runs inside the world's own report, so the world must cope with a collider leaving
        // halfway through it.
        object().SetActive(false);
    }
};

// Start offsets that put the bullet at every phase of its 1.5-unit steps against the zombie.
class BulletPhase : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// Bullet and zombie overlap over 1.0 unit (0.5 either side of the axis), less than one 1.5-unit
// step. With offset 0.3 the bullet goes from z -0.8 to 0.7 in a single step and no step ends
// inside the zombie, yet both sides must still get one enter and one exit.
TEST_P(BulletPhase, FastBulletEntersCapsuleExactlyOnceAndLeavesOnce) {
    Zombie("zombie", {0, 1, 0});
    Bullet("bullet", {0, 1, -50.0f - GetParam()}, {0, 0, 75});
    Steps(60);  // 90 units: well past the zombie
    EXPECT_EQ(Count("bullet enter zombie"), 1);
    EXPECT_EQ(Count("zombie enter bullet"), 1);
    EXPECT_EQ(Count("bullet exit zombie"), 1);
    EXPECT_EQ(Count("zombie exit bullet"), 1);
    // Index of the line's first appearance, needed because enter and exit may fall in the same
    // step, where counts alone say nothing about order.
    auto first = [&](const char* line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_LT(first("bullet enter zombie"), first("bullet exit zombie"));
}

// Offsets stay below 1.5, since adding a whole step would repeat the same phase.
INSTANTIATE_TEST_SUITE_P(Phases, BulletPhase, ::testing::Values(0.0f, 0.3f, 0.55f, 0.8f, 1.1f, 1.45f));

TEST_F(PhysicsTest, FastBulletGrazingAZombieCountsItsOwnRadius) {
    // Lanes 10 apart; the zombie's radius 0.4 and the bullet's 0.1 reach 0.5 from its axis. The
    // bullet crosses the zombie wholly inside one step.
    const float offsets[] = {0.0f, 0.45f, 0.55f, -0.45f};
    const bool hits[] = {true, true, false, true};
    for (int i = 0; i < 4; ++i) {
        const std::string z = "zombie" + std::to_string(i), b = "bullet" + std::to_string(i);
        const float lane = 10.0f * static_cast<float>(i);
        Zombie(z.c_str(), {lane, 1, 0});
        Bullet(b.c_str(), {lane + offsets[i], 1.5f, -0.7f}, {0, 0, 75});
    }
    Steps(2);
    for (int i = 0; i < 4; ++i) {
        const std::string line = "bullet" + std::to_string(i) + " enter zombie" + std::to_string(i);
        EXPECT_EQ(Count(line), hits[i] ? 1 : 0) << line;
    }
}

// The first step ends at z -0.8, still clear. The second runs to 0.7 and meets "near" at -0.5 and
// "far" at 0.4. The bullet leaves on the first of these, so "far" must hear nothing.
TEST_F(PhysicsTest, BulletPassingTwoZombiesInOneStepStopsAtTheNearerOne) {
    // The farther zombie is made first, so slot order alone would report it first.
    Zombie("far", {0, 1, 0.9f});
    Zombie("near", {0, 1, 0});
    std::vector<std::string> hits;
    engine::SceneObject& b = Bullet("bullet", {0, 1, -0.8f - 1.5f}, {0, 0, 75});
    b.AddComponent<DespawnOnZombie>(&hits);
    Steps(3);
    EXPECT_EQ(hits, std::vector<std::string>{"near"});
    EXPECT_EQ(Count("far enter bullet"), 0);
}

// A step reports either enter or stay for a pair, not both: five steps give one enter and four
// stays.
TEST_F(PhysicsTest, StayIsReportedInEveryStepWhileOverlapping) {
    Box("beam", {0, 1, 5}, {0.5f, 0.5f, 10}, true);
    engine::SceneObject& z = Zombie("zombie", {0, 1, 5});
    Steps(5);
    EXPECT_EQ(Count("beam enter zombie"), 1);
    EXPECT_EQ(Count("beam stay zombie"), 4);
    EXPECT_EQ(Count("zombie stay beam"), 4);
    // Well clear of the beam, which reaches 0.25 to the side. The next step reports the exit
    // without another stay.
    z.SetPosition({5, 1, 5});
    Steps(2);
    EXPECT_EQ(Count("beam stay zombie"), 4);
    EXPECT_EQ(Count("beam exit zombie"), 1);
    EXPECT_EQ(Count("zombie exit beam"), 1);
}

// Leaving by deactivation drops the contact without an exit message to either side, and coming
// back counts as a new enter.
TEST_F(PhysicsTest, DeactivatedTriggerReportsNothingMoreUntilItComesBack) {
    Zombie("zombie", {0, 1, 0});
    engine::SceneObject& b = Bullet("bullet", {0, 1, 0}, {0, 0, 0});
    Steps(2);
    ASSERT_EQ(Count("bullet enter zombie"), 1);
    b.SetActive(false);
    // Emptied so that the enter counted at the end can only come from the reactivation.
    log.clear();
    Steps(3);
    EXPECT_TRUE(log.empty()) << log.front();
    b.SetActive(true);
    Steps(1);
    EXPECT_EQ(Count("bullet enter zombie"), 1);
    EXPECT_EQ(Count("zombie enter bullet"), 1);
}

// Just the collider is switched off; the object and its body stay active. It happens before the
// first step, so not even an enter is logged.
TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
    Zombie("zombie", {0, 1, 0});
    engine::SceneObject& b = Bullet("bullet", {0, 1, 0}, {0, 0, 0});
    b.GetComponent<engine::SphereCollider>()->SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(world().Raycast({{0, 1, -0.05f}, {0, 0, 1}}, 0.02f).has_value());
}

// The bullet overlaps three zombies at once and leaves during the first callback. Which zombie
// comes first is left open; that there is one hit is not.
TEST_F(PhysicsTest, CallbackThatDespawnsItsObjectStopsTheRestOfTheReport) {
    Zombie("a", {0, 1, 0});
    Zombie("b", {0, 1, 0.2f});
    Zombie("c", {0, 1, -0.2f});
    std::vector<std::string> hits;
    engine::SceneObject& bullet = Bullet("bullet", {0, 1, 0}, {0, 0, 0});
    bullet.AddComponent<DespawnOnZombie>(&hits);
    Steps(3);
    EXPECT_EQ(hits.size(), 1u);
    // Whatever the bullet met, nothing reached any zombie after it left.
    for (const std::string& line : log) EXPECT_EQ(line.find("stay"), std::string::npos) << line;
    // The zombie of that first pair may or may not have been told before the bullet left, hence at
    // most one.
    EXPECT_LE(Count("a enter bullet") + Count("b enter bullet") + Count("c enter bullet"), 1);
}

// The face is 3 - 0.5 - 0.4 = 2.1 away, about 42 moves; the remaining moves must not report the
// collision again.
TEST_F(PhysicsTest, KinematicBodyReachingASolidReportsOneCollisionToBoth) {
    Box("Destination", {0, 1, 0}, {4, 2, 1});
    engine::SceneObject& z = Zombie("zombie", {0, 1, 3});
    auto& rb = z.AddComponent<engine::Rigidbody>();
    rb.isKinematic = true;
    // 60 moves of 0.05 reach the wall's face (2.1 away) and push on into it.
    for (int i = 0; i < 60; ++i) {
        rb.MovePosition(z.position() + glm::vec3(0, 0, -0.05f));
        Steps(1);
    }
    EXPECT_EQ(Count("zombie collide Destination"), 1);
    EXPECT_EQ(Count("Destination collide zombie"), 1);
    EXPECT_EQ(log.size(), 2u);
}

// The zombie's lowest point (0.9 - 0.9) just meets the ground's top at y 0, but neither object has
// a Rigidbody.
TEST_F(PhysicsTest, SolidsWithoutBodiesDoNotReport) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Zombie("zombie", {0, 0.9f, 0});
    Steps(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, LayersSwitchedOffInTheMatrixNeitherTouchNorReport) {
    engine::SceneObject& z = Zombie("zombie", {0, 1, 0});
    engine::SceneObject& b = Bullet("bullet", {0, 1, 0}, {0, 0, 0});
    z.SetLayer(8);
    b.SetLayer(9);
    // Set as (9, 8) and read back as (8, 9): the order of the two layers must not matter.
    world().SetLayerCollision(9, 8, false);
    EXPECT_FALSE(world().GetLayerCollision(8, 9));
    Steps(2);
    EXPECT_TRUE(log.empty());
    // The two still overlap, so switching the pair back on yields an enter in the next step.
    world().SetLayerCollision(8, 9, true);
    Steps(1);
    EXPECT_EQ(Count("bullet enter zombie"), 1);
}

}  // namespace

namespace {

TEST_F(PhysicsTest, PairsNobodyListensToAreSkippedUntilAListenerArrives) {
    // Two kinematic bodies never collide; two plain triggers have nobody to tell.
    auto plain = [&](const char* name, glm::vec3 pos, bool trigger) -> engine::SceneObject& {
        engine::SceneObject& o = e.CreateObject(name);
        o.SetPosition(pos);
        auto& c = o.AddComponent<engine::SphereCollider>();
        c.radius = 0.5f;
        c.isTrigger = trigger;
        return o;
    };
    engine::SceneObject& a = Zombie("a", {0, 1, 0});
    engine::SceneObject& b = Zombie("b", {0.5f, 1, 0});
    for (engine::SceneObject* z : {&a, &b}) z->AddComponent<engine::Rigidbody>().isKinematic = true;
    plain("p", {10, 0, 0}, true);
    engine::SceneObject& q = plain("q", {10.5f, 0, 0}, true);
    Steps(2);
    EXPECT_TRUE(log.empty());
    // The overlapping pairs must be left out before they count as candidates, not merely go
    // unreported.
    EXPECT_EQ(world().stats().candidatePairs, 0);

    // A listener arriving in the middle of an overlap hears enter first, as if the contact were
    // new, then stay. "p" still has none, so no mirrored lines appear.
    q.AddComponent<ContactLog>(&log);
    Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"q enter p", "q stay p"}));
}

}  // namespace
