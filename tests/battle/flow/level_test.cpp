// The real level scenes, headless: zombies walk the baked road to the line, and a fresh profile
// wins its first level with nobody touching the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "battle/air_craft_controller.h"
#include "battle/battle_hud.h"
#include "battle/canon_controller.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "battle/zombies_report.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/save_load_handler.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/pool/pools.h"
#include "platform/store/database.h"
#include "platform/ui/rect_transform.h"
#include "scenes/level_scene.h"
#include "scenes/loading_scene.h"
#include "screens/game_sounds.h"
#include "screens/ui_in_game_manager.h"
#include "support/temp_store.h"

namespace {

// A fixed step of one sixtieth of a second, so loop counts below read as seconds times sixty: 60 *
// 25 frames are 25 simulated seconds, whatever the real time taken.
constexpr float kFrame = 1.0f / 60.0f;

class LevelScene : public ::testing::Test {
protected:
    // The store is opened before anything else, and content is loaded before the scenes are
    // registered and the loading scene is built. The closing tick gives the catalogues a frame to
    // wake before a test loads its level.
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-level", database_, folder_));
        std::string error;
        if (!data::Content::Get(engine_).loaded) {
            ASSERT_TRUE(data::LoadContent(engine_, ROADHOLD_CONTENT_DIR, error)) << error;
        }
        // The catalogues wake in the loading scene and stay, as in the game.
        engine_.RegisterScene("Loading", [](engine::Engine& e) { scenes::BuildLoadingScene(e); });
        screens::RegisterGameSounds(engine_);
        scenes::RegisterLevelScenes(engine_);
        engine_.LoadScene("Loading");
        engine_.Tick(kFrame);
    }
    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }
    // Two frames are run before the active scene is compared, so callers find a scene that has
    // already been ticked. A failed ASSERT leaves only this helper, not the calling test, so tests
    // still check the pointers they fetch afterwards.
    void Load(const std::string& scene) {
        ASSERT_TRUE(engine_.LoadScene(scene));
        engine_.Tick(kFrame);
        engine_.Tick(kFrame);
        ASSERT_EQ(engine_.activeScene(), scene);
    }

    // Members are destroyed in reverse order, so the engine goes last. TearDown has already closed
    // the store by then, so nothing that runs as the engine is destroyed can count on the
    // database.
    engine::Engine engine_;
    engine::Database database_;
    std::filesystem::path folder_;
};

// All four scenes are loaded one after another into the same engine, so each pass also covers
// leaving the scene before it. SCOPED_TRACE names the level in a failure message.
TEST_F(LevelScene, EveryLookHoldsTheBattleAndLetsZombiesWalkToTheLine) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("Level_" + std::to_string(n));
        Load("Level_" + std::to_string(n));
        for (const char* name : {"Ground", "Destination", "Main Camera", "Player", "InGameManager", "SpawnZombie"})
            EXPECT_NE(engine_.FindByName(name), nullptr) << name;
        for (const char* pool : {"Zombies", "Bullets", "FxPool", "GunPool", "CharacterPool", "TouchFx"})
            EXPECT_TRUE(engine::Pools::Get(engine_).Exists(pool)) << pool;
        EXPECT_FALSE(engine_.FindObjectsWithTag("Obstacle").empty());
        // The gunner holds fire so the zombie lives to reach him.
        ASSERT_NE(battle::PlayerController::Existing(engine_), nullptr);
        battle::PlayerController::Existing(engine_)->SetEnabled(false);
        // A zombie placed down the road walks down the road and stops at the line to attack.
        engine::Pools& pools = engine::Pools::Get(engine_);
        engine::SceneObject* z = pools.Spawn("Zombies", engine::Template{"Prefabs/Zombie/Zombie_Clown"}, glm::vec3(0));
        ASSERT_NE(z, nullptr);
        z->SetPosition({2.0f, 0.0f, 12.0f});
        auto* controller = z->GetComponent<battle::ZombieController>();
        // Waits up to 25 simulated seconds and stops on the first attacking frame. The loop also
        // ends on a timeout, so the check after it is what tells arrival from running out of time.
        for (int i = 0; i < 60 * 25 && !controller->attacking(); ++i) engine_.Tick(kFrame);
        EXPECT_TRUE(controller->attacking());
        // Accepts a stop between 0.1 and 1.3 units on the positive z side of the line, which is
        // the side the zombie comes from, having started at z = 12.
        EXPECT_NEAR(z->position().z, scenes::kDestinationZ + 0.7f, 0.6f);
        // The same facts are read again through the JSON report. One matching entry is enough, so
        // other zombies listed beside this one do not disturb the check.
        const nlohmann::json zombies = battle::ZombiesState(engine_);
        bool reported = false;
        for (const auto& entry : zombies)
            reported =
                reported || (entry["kind"] == "Clown" && entry["attacking"] == true && entry["state"] == "attack");
        EXPECT_TRUE(reported) << zombies.dump();
    }
}

// Two zombies are used because the alert is shared between them: the test has to tell "one
// attacker left" from "none left". The gunner is disabled so that only the TakeDame calls below
// kill them.
TEST_F(LevelScene, ZombiesAtTheLineHitOnceASecondAndTheLastKilledClearsTheAlert) {
    Load("Level_2");
    battle::PlayerController* gunner = battle::PlayerController::Existing(engine_);
    ASSERT_NE(gunner, nullptr);
    gunner->SetEnabled(false);
    battle::BattleHud* hud = battle::BattleHud::Instance();
    ASSERT_NE(hud, nullptr);
    engine::Pools& pools = engine::Pools::Get(engine_);
    std::vector<battle::ZombieController*> zs;
    for (float x : {-2.0f, 2.0f}) {
        engine::SceneObject* z = pools.Spawn("Zombies", engine::Template{"Prefabs/Zombie/Zombie_Farmer"}, glm::vec3(0));
        ASSERT_NE(z, nullptr);
        z->SetPosition({x, 0.0f, -6.0f});
        zs.push_back(z->GetComponent<battle::ZombieController>());
    }
    const int hp0 = gunner->GetHp();
    // Both waits draw on this one budget of 600 frames, or ten seconds. The 55 frames run between
    // them are not counted. The first wait ends with either zombie at the line, the second only
    // with both, as they may arrive on different frames.
    int frames = 0;
    while (!(zs[0]->attacking() || zs[1]->attacking()) && frames++ < 60 * 10) engine_.Tick(kFrame);
    ASSERT_TRUE(zs[0]->attacking() || zs[1]->attacking());
    EXPECT_TRUE(hud->GetAttacked());
    // The first hit lands a second after arriving: none within the first 55 frames.
    for (int i = 0; i < 55; ++i) engine_.Tick(kFrame);
    EXPECT_EQ(gunner->GetHp(), hp0);
    while (!(zs[0]->attacking() && zs[1]->attacking()) && frames++ < 60 * 10) engine_.Tick(kFrame);
    ASSERT_TRUE(zs[0]->attacking() && zs[1]->attacking());
    const int dame = zs[0]->zombieUpgrade.dame;
    const int hpAtArrival = gunner->GetHp();
    // 63 frames are 1.05 seconds, just over one hit interval, so a zombie that keeps hitting lands
    // at least one blow wherever its timer stood at the start. The bound asks for one blow's
    // damage and allows more.
    for (int i = 0; i < 63; ++i) engine_.Tick(kFrame);
    EXPECT_GE(hpAtArrival - gunner->GetHp(), dame);  // a hit a second from each
    // No frame runs between the two kills and the checks, so the alert must be updated within
    // TakeDame itself: still on after the first death, off after the second.
    zs[0]->TakeDame(1000.0f);
    EXPECT_TRUE(hud->GetAttacked());
    zs[1]->TakeDame(1000.0f);
    EXPECT_FALSE(hud->GetAttacked());
    const int hpAfter = gunner->GetHp();
    // Three seconds cover about three hit intervals, so a hit timer that outlived its zombie would
    // show up as lost hit points.
    for (int i = 0; i < 60 * 3; ++i) engine_.Tick(kFrame);
    EXPECT_EQ(gunner->GetHp(), hpAfter);  // no hits after they are gone
}

TEST_F(LevelScene, AFreshProfileWinsLevelOneWithNoTaps) {
    ASSERT_EQ(data::DataController::LoadUserData().level, 1);
    // Level n is played in scene n % 4 + 1, so level 1 uses Level_2, level 3 uses Level_4 and
    // level 4 comes round to Level_1.
    Load("Level_" + std::to_string(1 % 4 + 1));
    battle::InGameManager* manager = battle::InGameManager::Recorded();
    ASSERT_NE(manager, nullptr);
    const int total = manager->GetTotalZombieOfLevel();
    // Allows 300 simulated seconds but leaves as soon as the level starts ending. No input is
    // queued, so every kill comes from the gunner firing by himself.
    for (int i = 0; i < 60 * 300 && !manager->ending(); ++i) engine_.Tick(kFrame);
    ASSERT_TRUE(manager->ending());
    // The result is read from the saved data, so the ending gets another 1.5 seconds to run before
    // it is loaded.
    for (int i = 0; i < 90; ++i) engine_.Tick(kFrame);
    const data::GameResultData result = data::DataController::LoadGameResultData();
    EXPECT_TRUE(result.win);
    EXPECT_EQ(result.level, 1);
    // The saved result, the advanced profile level and the live battle report must all agree. The
    // total was taken before play, so a zombie that was never spawned or never counted makes the
    // numbers differ.
    EXPECT_EQ(result.numOfZombiesDead, total);
    EXPECT_EQ(data::DataController::LoadUserData().level, 2);
    EXPECT_EQ(battle::BattleState(engine_)["killed"], total);
}

// A lock overlay takes every tap on it: pressing any part of it never starts the weapon
// beneath, at the levels that start locked and once the air strike has locked itself again.
class Locks : public LevelScene {
protected:
    // The level is saved before the scene is loaded, so the battle starts from it. The profile is
    // loaded, changed and written back, which keeps its other fields as they were.
    void AtLevel(int level) {
        data::UserData user = data::DataController::LoadUserData();
        user.level = level;
        data::DataController::SaveUserData(user);
        Load("Level_" + std::to_string(level % 4 + 1));
    }
    // The tap is only queued here and takes effect as frames run, so state is read after three
    // ticks rather than straight after the call.
    void Tap(glm::vec2 px) {
        engine::Input::Get(engine_).QueueTap(px);
        for (int i = 0; i < 3; ++i) engine_.Tick(kFrame);
    }
    // The centre and points near each corner of the overlay.
    void TapAllOver(engine::SceneObject* lock) {
        // An inactive overlay would make the taps prove nothing, so it must be showing first.
        // Points are fractions of its rectangle: with min (100, 200) and size (200, 100), the
        // fraction (0.1, 0.9) gives (120, 290).
        ASSERT_NE(lock, nullptr);
        ASSERT_TRUE(lock->activeInHierarchy()) << lock->name();
        const engine::Rect r = lock->GetComponent<engine::RectTransform>()->screenRect();
        for (glm::vec2 f :
             {glm::vec2(0.5f), glm::vec2(0.1f), glm::vec2(0.9f), glm::vec2(0.1f, 0.9f), glm::vec2(0.9f, 0.1f)})
            Tap(r.min + r.size * f);
    }
    // A weapon counts as running while its controller component is enabled. An empty reference
    // reads as off, so a false answer alone does not show that the weapon exists.
    static bool On(const engine::ObjectRef& o, bool canon) {
        const engine::SceneObject* obj = o.get();
        if (!obj) return false;
        if (canon) return obj->GetComponent<battle::CanonController>()->enabled();
        return obj->GetComponent<battle::AirCraftController>()->enabled();
    }
    // Looked up on each call instead of being kept, because one test may load several scenes in
    // turn.
    static screens::UIInGameManager& Hud() { return screens::UIInGameManager::Instance(); }
    bool CanonOn() { return On(battle::InGameManager::Instance().Canon1, true); }
    bool AirOn() { return On(battle::InGameManager::Instance().airCraft, false); }
};

// Levels 1 and 2 are played in Level_2 and Level_3. TapAllOver requires both overlays to be
// showing at both levels, then presses five points on each before the weapons are checked.
TEST_F(Locks, TapsOnTheOverlaysAtLevelsOneAndTwoStartNothing) {
    for (int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        AtLevel(level);
        TapAllOver(Hud().lockCanon.get());
        TapAllOver(Hud().lockAircraft.get());
        EXPECT_FALSE(CanonOn());
        EXPECT_FALSE(AirOn());
    }
}

// Level 4 is played in Level_1 and starts with the air strike unlocked. The test goes through the
// whole cycle: free use, strike over, overlay back, and presses on the overlay refused.
TEST_F(Locks, TheAirStrikeLockedAgainAfterItsFreeUseCannotBeUsedForFree) {
    AtLevel(4);
    engine::SceneObject* lock = Hud().lockAircraft.get();
    ASSERT_NE(lock, nullptr);
    ASSERT_FALSE(lock->activeInHierarchy());
    // The free strike of the level, pressed where a finger would.
    Tap(engine_.FindByName("bAirCraft")->GetComponent<engine::RectTransform>()->screenRect().center());
    EXPECT_TRUE(AirOn());
    // Six seconds outlast the strike, which the support weapon test finds finished 5.1 seconds
    // after its start. The weapon must be off before the overlay is pressed, or a strike still
    // running would look like a new one.
    for (int i = 0; i < 60 * 6; ++i) engine_.Tick(kFrame);
    ASSERT_FALSE(AirOn());
    ASSERT_TRUE(lock->activeInHierarchy());
    TapAllOver(lock);
    EXPECT_FALSE(AirOn());
    // The cannon beside it is ready and still answers its own button.
    Tap(engine_.FindByName("bCanon")->GetComponent<engine::RectTransform>()->screenRect().center());
    // This also shows that taps still get through, so the refusal above comes from the overlay and
    // not from input that has stopped working.
    EXPECT_TRUE(CanonOn());
}

}  // namespace
