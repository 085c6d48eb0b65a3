// The support weapons inside a real level scene: the layout's cannons and plane, switched by the
// battle flow, against the level's own zombies and ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "battle/air_craft_controller.h"
#include "battle/canon_controller.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/content.h"
#include "data/save_load_handler.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"
#include "platform/store/database.h"
#include "scenes/level_scene.h"
#include "scenes/level_support.h"
#include "screens/game_sounds.h"
#include "support/temp_store.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Each test plays the real first level on its own engine. With the gunners switched off in SetUp,
// a zombie that loses hit points or dies can only have been hit by a support weapon.
class LevelSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-support", database_, folder_));
        // Content is loaded once per engine and flagged only after a successful load. It comes
        // before the scene is registered and loaded.
        if (!data::Content::Get(e_).loaded) {
            std::string error;
            ASSERT_TRUE(data::LoadContent(ROADHOLD_CONTENT_DIR, data::Content::Get(e_), error)) << error;
            data::Content::Get(e_).loaded = true;
        }
        screens::RegisterGameSounds(e_);
        scenes::RegisterLevelScenes(e_);
        ASSERT_TRUE(e_.LoadScene("Level_1"));
        e_.Tick(kFrame);
        // Only the support weapons may hurt the zombies here.
        for (auto* gunner : e_.FindObjectsOfType<battle::PlayerController>()) gunner->SetEnabled(false);
    }
    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }

    void Run(float seconds) {
        // Rounds to the nearest whole frame, since the float quotient can land just under it: 5.1
        // s gives 306 ticks.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) e_.Tick(kFrame);
    }
    // Counts tagged objects in the scene whether or not they are out of a pool, while Out counts
    // only those now spawned from "Bullets". At least one here with zero there means a shell was
    // made and has gone back.
    int Instances(std::string_view tag) const {
        int n = 0;
        e_.ForEachObject([&](const engine::SceneObject& o) { n += o.CompareTag(tag) ? 1 : 0; });
        return n;
    }
    int Out(std::string_view tag) {
        int n = 0;
        for (engine::SceneObject* o : engine::Pools::Get(e_).Spawned("Bullets")) n += o->CompareTag(tag) ? 1 : 0;
        return n;
    }
    // Compares hit points with the zombie's own full health. The death total covers kills, when no
    // zombie still found may be below full.
    bool AnyZombieHurt() const {
        for (auto* z : e_.FindObjectsOfType<battle::ZombieController>())
            if (z->hp < static_cast<float>(z->zombieUpgrade.health)) return true;
        return battle::InGameManager::Instance().totalOfZombieDead() > 0;
    }

    engine::Engine e_{3};
    engine::Database database_;
    std::filesystem::path folder_;
};

TEST_F(LevelSupportTest, ACannonPeriodHitsWalkingZombiesAndEveryShellComesBack) {
    battle::InGameManager& flow = battle::InGameManager::Instance();
    Run(6.0f);  // the first zombies walk into reach
    ASSERT_TRUE(flow.StartActiveCanon());
    Run(7.5f);
    EXPECT_FALSE(flow.Canon1->GetComponent<battle::CanonController>()->enabled());
    // Without this the zero below would also pass for a cannon that never fired.
    EXPECT_GE(Instances("Canon Bullet"), 1);
    Run(4.0f);
    EXPECT_EQ(Out("Canon Bullet"), 0);
    EXPECT_EQ(engine::Pools::Get(e_).SpawnedCount("FxPool"), 0u);
    EXPECT_TRUE(AnyZombieHurt());
}

TEST_F(LevelSupportTest, AStrikeLandsEveryRocketOnTheGroundAndTheNextFliesTheSamePath) {
    battle::InGameManager& flow = battle::InGameManager::Instance();
    engine::SceneObject& plane = *flow.airCraft;
    Run(4.0f);
    ASSERT_TRUE(flow.StartActiveAirCraft());
    Run(5.1f);
    // An exact comparison: the plane must be put back on its start point, not merely near it.
    EXPECT_EQ(plane.position(), scenes::kAirCraftStart);
    EXPECT_GE(Instances("Rocket"), 1);
    Run(3.0f);
    EXPECT_EQ(Out("Rocket"), 0);
    EXPECT_TRUE(AnyZombieHurt());

    ASSERT_TRUE(flow.StartActiveAirCraft());
    Run(2.0f);
    // 25 units in 2 s is 12.5 units per second on average, so the 0.5 tolerance is about 0.04 s of
    // flight, a little over two frames. A second strike starting from anywhere else would miss it.
    EXPECT_NEAR(plane.position().z, scenes::kAirCraftStart.z + 25.0f, 0.5f);
}

}  // namespace
