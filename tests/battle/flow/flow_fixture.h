#pragma once
// A small battle: a temporary progress store, an engine, the authored content, a ground, a
// "Player" object, a recording HUD, the spawner and the flow manager over a wave table of the
// test's own, and zombie templates for every kind (collider, kinematic body, animated child).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/air_craft_controller.h"
#include "battle/animator_controllers.h"
#include "battle/battle_hud.h"
#include "battle/canon_controller.h"
#include "battle/in_game_manager.h"
#include "battle/spawn_zombie_controller.h"
#include "battle/zombie_controller.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "data/save_load_handler.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/store/database.h"
#include "scenes/level_scene.h"
#include "support/temp_store.h"

namespace flowtest {

constexpr float kFrame = 1.0f / 60.0f;

// Records what the battle shows.
class RecordingHud : public engine::Component, public battle::BattleHud {
public:
    std::vector<std::string> stages;  // "Stage n" texts in order
    std::vector<float> progress;
    int level = -1;
    int endPanels = 0, lv2 = 0, lv3 = 0, touchFx = 0;
    bool attacked = false;

    void ChangeHpValue(float) override {}
    void ChangeTextHp(int) override {}
    void ChangeTextLevel(int l) override { level = l; }
    void ChangeWaveProgress(float p) override { progress.push_back(p); }
    void ChangeTextStage(int wave) override { stages.push_back("Stage " + std::to_string(wave + 1)); }
    void ChangeSpriteHp(const std::string&) override {}
    void ShowEndGamePanel() override { ++endPanels; }
    void ShowLv2Tutorial() override { ++lv2; }
    void ShowLv3Tutorial() override { ++lv3; }
    void SetAttacked(bool a) override { attacked = a; }
    bool GetAttacked() const override { return attacked; }
    void spawnTouchFx(const glm::vec3&) override { ++touchFx; }
    battle::InGameSound* soundManager() override { return nullptr; }
};

inline data::waveSheet Wave(int waveid, std::vector<int> counts) {
    counts.resize(8, 0);
    data::waveSheet w;
    w.waveid = static_cast<int16_t>(waveid);
    int16_t* cols[8] = {&w.Farmer, &w.Businessman, &w.Clown, &w.RoadWorker,
                        &w.Police, &w.Butcher,     &w.Santa, &w.Soldier};
    int total = 0;
    for (size_t i = 0; i < 8; ++i) {
        *cols[i] = static_cast<int16_t>(counts[i]);
        total += counts[i];
    }
    w.total = static_cast<int16_t>(total);
    return w;
}

// The game's own zombie templates, so colliders, bodies, agents and animators are what the levels use.
inline void RegisterTestZombies(engine::Engine& e) {
    battle::RegisterAnimatorControllers(e);
    scenes::RegisterZombieTemplates(e);
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-flow", database_, folder_));
        Prepare();
    }
    // The store, the content and the templates belong to the engine: every new one is given the
    // test's again.
    void Prepare() {
        data::SaveLoadHandler::UseDatabase(*engine_, &database_);
        std::string error;
        ASSERT_TRUE(data::LoadContent(ROADHOLD_CONTENT_DIR, data::Content::Get(*engine_), error)) << error;
        RegisterTemplates();
    }
    // Templates belong to the engine: every new one is given the test's again.
    virtual void RegisterTemplates() { RegisterTestZombies(*engine_); }
    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }

    static void SaveLevel(int level, int gold = 500, int hp = 200) {
        data::UserData u = data::DataController::LoadUserData();
        u.level = level;
        u.gold = gold;
        u.hp = hp;
        data::DataController::SaveUserData(u);
    }

    // Ground, player, HUD, spawner and manager over `waves` as level `level`, then one frame so Start runs.
    void BuildBattle(int level, std::vector<data::waveSheet> waves) {
        SaveLevel(level);
        // Levels before the one played hold one filler wave each.
        table_.waves.clear();
        for (int l = 1; l < level; ++l) table_.waves.push_back(Wave(1, {1}));
        table_.waves.insert(table_.waves.end(), waves.begin(), waves.end());
        engine::Pools& pools = engine::Pools::Get(*engine_);
        for (const char* name : {"Zombies", "Bullets", "FxPool"})
            if (!pools.Exists(name)) pools.Create(name);
        engine_->BeginBuild();
        engine::SceneObject& ground = engine_->CreateObject("Ground");
        ground.SetTag("Ground");
        ground.SetPosition({0.0f, -0.5f, 10.0f});
        ground.AddComponent<engine::BoxCollider>().size = {20.0f, 1.0f, 60.0f};
        player_ = &engine_->CreateObject("Player");
        player_->SetTag("Player");
        player_->SetPosition({0.0f, 0.0f, -13.0f});
        hud_ = &engine_->CreateObject("Hud").AddComponent<RecordingHud>();
        spawner_ = &engine_->CreateObject("Spawner").AddComponent<battle::SpawnZombieController>();
        spawner_->spawnPos = {4.0f, 28.0f};
        manager_ = &engine_->CreateObject("InGameManager").AddComponent<battle::InGameManager>();
        manager_->levelData = &table_;
        if (withSupport_) {
            canon1_ = &engine_->CreateObject("Canon1");
            canon1_->SetPosition({-3.5f, 0.0f, -11.0f});
            canon1_->AddComponent<battle::CanonController>();
            canon2_ = &engine_->CreateObject("Canon2");
            canon2_->SetPosition({3.5f, 0.0f, -11.0f});
            canon2_->AddComponent<battle::CanonController>();
            plane_ = &engine_->CreateObject("AirCraft");
            plane_->SetPosition({0.0f, 12.0f, -25.0f});
            plane_->AddComponent<battle::AirCraftController>().SetEnabled(false);
            manager_->Canon1 = engine::ObjectRef(canon1_);
            manager_->Canon2 = engine::ObjectRef(canon2_);
            manager_->airCraft = engine::ObjectRef(plane_);
        }
        engine_->EndBuild();
        Tick();
    }

    // A fresh engine for the next case of a table; the store and content stay.
    void NewEngine() {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>();
        Prepare();
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Tick(kFrame);
    }
    void RunFor(float seconds) { Tick(static_cast<int>(seconds / kFrame + 0.5f)); }

    std::vector<battle::ZombieController*> Zombies() const {
        std::vector<battle::ZombieController*> out;
        for (engine::SceneObject* o : engine::Pools::Get(*engine_).Spawned("Zombies"))
            out.push_back(o->GetComponent<battle::ZombieController>());
        return out;
    }
    // Kills whatever is out, frame after frame, until the level starts ending.
    void ClearLevel(float maxSeconds = 120.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0f) && !manager_->ending(); ++i) {
            Tick();
            KillAll();
        }
    }
    void KillAll() {
        for (battle::ZombieController* z : Zombies()) z->TakeDame(1e6f);
    }

    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
    engine::Database database_;
    std::filesystem::path folder_;
    data::SerializableSet table_;
    bool withSupport_ = false;  // two cannons and the plane, set before BuildBattle
    engine::SceneObject* canon1_ = nullptr;
    engine::SceneObject* canon2_ = nullptr;
    engine::SceneObject* plane_ = nullptr;
    engine::SceneObject* player_ = nullptr;
    RecordingHud* hud_ = nullptr;
    battle::SpawnZombieController* spawner_ = nullptr;
    battle::InGameManager* manager_ = nullptr;
};

}  // namespace flowtest
