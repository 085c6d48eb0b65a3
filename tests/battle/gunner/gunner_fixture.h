/*
 * Lets a test set up a gunner from a known profile, put zombies where it wants them, run frames
 * and read back what the HUD was told. SetUp makes the pools and registers the templates that
 * MakePlayer and Zombie draw on. MakePlayer saves the profile and fills the catalogues before it
 * builds the gunner, so all of it is in place when he starts. Run then moves the battle on in
 * fixed frames.
 */
#pragma once
// A small battle for the gunner and his shots: a fresh progress store, an engine with the pools
// the battle uses, the shot templates, the gun and character catalogues, a HUD stand-in that
// records what it was told, zombies placed by hand (standing still), and the "Player" object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/animator_controllers.h"
#include "battle/battle_hud.h"
#include "battle/in_game_sound.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/character_manager.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/save_load_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"
#include "platform/pool/templates.h"
#include "platform/store/database.h"
#include "scenes/level_player.h"
#include "scenes/level_scene.h"
#include "scenes/models.h"
#include "support/temp_store.h"

// Keeps values in call order, so a test can check how often something was shown as well as the
// last value. The attack alert is not recorded and reads as off. The flow fixture's class of the
// same name lives in flowtest; with both headers included and that namespace in use, the plain
// name would be ambiguous.
class RecordingHud : public engine::Component, public battle::BattleHud {
public:
    // Not owned: it points to a component of the same scene object and stays null until SetUp
    // fills it in.
    battle::InGameSound* sound = nullptr;
    std::vector<int> hpTexts;
    std::vector<float> hpValues;
    std::vector<std::string> sprites;
    int endPanels = 0;

    void ChangeHpValue(float v) override { hpValues.push_back(v); }
    void ChangeTextHp(int hp) override { hpTexts.push_back(hp); }
    void ChangeTextLevel(int) override {}
    void ChangeWaveProgress(float) override {}
    void ChangeTextStage(int) override {}
    void ChangeSpriteHp(const std::string& color) override { sprites.push_back(color); }
    void ShowEndGamePanel() override { ++endPanels; }
    void ShowLv2Tutorial() override {}
    void ShowLv3Tutorial() override {}
    void SetAttacked(bool) override {}
    bool GetAttacked() const override { return false; }
    void spawnTouchFx(const glm::vec3&) override {}
    battle::InGameSound* soundManager() override { return sound; }
};

// Every gun starts at level 1, free and with its countdown at zero, so tests differ only in the
// values they pass. The named initialisers must keep the order in which GunData declares its
// fields.
inline data::GunData Gun(const char* name, int damage, float fireRate, int bulletCount, float range,
                         data::ShootType type = data::ShootType::Bullet, bool bought = true) {
    return data::GunData{.gunName = name,
                         .level = 1,
                         .damage = damage,
                         .fireRate = fireRate,
                         .fireCountDown = 0.0f,
                         .bulletCount = bulletCount,
                         .range = range,
                         .shootType = type,
                         .price = 0,
                         .bought = bought};
}

class GunnerTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // The game's own Farmer template, collider and all.
    static constexpr const char* kZombieTemplate = "Prefabs/Zombie/Zombie_Farmer";

    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-gunner", database_, folder_));

        for (const char* pool : {"Bullets", "FxPool", "GunPool", "CharacterPool", "Zombies"})
            engine::Pools::Get(e_).Create(pool);
        battle::RegisterAnimatorControllers(e_);
        scenes::RegisterProjectileTemplates(e_);
        scenes::RegisterZombieTemplates(e_);

        engine::SceneObject& hudObject = e_.CreateObject("Hud");
        hud_ = &hudObject.AddComponent<RecordingHud>();
        sound_ = &hudObject.AddComponent<battle::InGameSound>();
        source_ = &hudObject.AddComponent<engine::AudioSource>();
        // The source has to be added before this line, since the sound manager is given its
        // pointer here. The clips are set before any gunner exists, so his first shot already
        // finds them.
        sound_->manager.Reset(source_);
        sound_->laser = Clip("laser");
        sound_->ak = Clip("ak");
        sound_->shotgun = Clip("shotgun");
        hud_->sound = sound_;
    }

    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }

    // The samples are the same in every clip, so only the name tells a test which one was played.
    static engine::AudioClipPtr Clip(const char* name) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = name;
        clip->samples.assign(4410, 1000);
        return clip;
    }

    // Saves the profile, fills both catalogues and builds the gunner at the origin facing +z.
    battle::PlayerController& MakePlayer(std::vector<data::GunData> guns, int hp = 200, int skin = 0) {
        data::UserData user;
        user.level = 1;
        user.hp = hp;
        user.listGun = guns;
        // Needs at least one gun, as back() on an empty list is undefined. With two or more, the
        // equipped gun differs from the first in the list, which is what lets a test notice if the
        // battle used it.
        user.gunEquip = guns.back();  // the battle must ignore the equipped gun
        // Both skins are owned, and two character models are listed below, so skin may be 0 or 1.
        user.listSkin = {true, true};
        user.currentSkin = skin;
        data::DataController::SaveUserData(user);

        engine::SceneObject& catalogue = e_.CreateObject("Catalogue");
        catalogue.AddComponent<data::GunManager>().gunModels = scenes::GunModelList(e_, guns);
        catalogue.AddComponent<data::CharacterManager>().characterModels =
            scenes::CharacterModelList(e_, {"Soldier_Default", "Soldier_Desert"});

        // Built last, after the profile is saved and both catalogues are filled. Each call adds
        // another catalogue object and another player to the engine.
        engine::SceneObject& player = scenes::BuildPlayer(e_);
        return *player.GetComponent<battle::PlayerController>();
    }

    // Hit points are set after the spawn and replace whatever the zombie came with. The default of
    // 1000 lets it outlast many shots, so damage can be measured. The object belongs to the pool,
    // so the reference should not be relied on once the zombie has died.
    battle::ZombieController& Zombie(const glm::vec3& at, float hp = 1000.0f) {
        engine::SceneObject* z = engine::Pools::Get(e_).Spawn("Zombies", engine::Template{kZombieTemplate}, at);
        auto* c = z->GetComponent<battle::ZombieController>();
        c->hp = hp;
        return *c;
    }

    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so a quotient that comes out just under a
        // whole number does not lose one: 0.55 seconds gives 33 frames.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) e_.Tick(kFrame);
    }

    // Declared first and so destroyed last. The raw pointers below refer to components that belong
    // to this engine and are not to be deleted here.
    engine::Engine e_;
    engine::Database database_;
    std::filesystem::path folder_;
    RecordingHud* hud_ = nullptr;
    battle::InGameSound* sound_ = nullptr;
    engine::AudioSource* source_ = nullptr;
};
