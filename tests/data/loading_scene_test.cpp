#include <gtest/gtest.h>

#include "data/character_manager.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/load_scene_manager.h"
#include "data/skeleton.h"
#include "data/string_constants.h"
#include "data_fixture.h"
#include "platform/anim/skinned_mesh.h"
#include "platform/core/ref.h"
#include "platform/pool/templates.h"
#include "scenes/loading_scene.h"
#include "screens/ui_load_scene.h"

namespace {

// Fixed steps keep the tests independent of real time.
constexpr float kFrame = 1.0f / 60.0f;

class LoadingScene : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        std::string error;
        ASSERT_TRUE(data::LoadContent(engine_, data::DefaultContentFolder(), error)) << error;
        engine_.RegisterScene("Loading", scenes::BuildLoadingScene);
        engine_.RegisterScene("MainHome", [](engine::Engine&) {});
        engine_.RegisterScene("Level_1", [](engine::Engine&) {});
    }
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) engine_.Tick(kFrame);
    }
    void Start(float seconds = 2.1f) {
        engine_.LoadScene("Loading");
        Run(seconds);
    }
    static data::UserData Stored() {
        return data::SaveLoadHandler::Load<data::UserData>(data::StringConstants::KeyUserData).value();
    }
    static void Store(const data::UserData& user) {
        ASSERT_TRUE(data::SaveLoadHandler::Save(data::StringConstants::KeyUserData, user));
    }
};

TEST_F(LoadingScene, FirstStartStoresTheFirstProfileAndTodaysLoginThenGoesHome) {
    Start();
    data::UserData user = Stored();
    EXPECT_EQ(user.gold, 500);
    EXPECT_EQ(user.level, 1);
    EXPECT_EQ(user.hp, 200);
    EXPECT_EQ(user.loseCount, 0);
    EXPECT_EQ(user.userName, "");
    ASSERT_EQ(user.listGun.size(), data::Content::Get(engine_).guns.size());
    for (size_t i = 0; i < user.listGun.size(); ++i)
        EXPECT_EQ(user.listGun[i].bought, i == 0 || user.listGun[i].gunName == "Ak-47") << i;
    EXPECT_EQ(user.gunEquip.gunName, "Ak-47");
    EXPECT_TRUE(user.gunEquip.bought);
    ASSERT_EQ(user.listSkin.size(), data::Content::Get(engine_).skinModels.size());
    EXPECT_TRUE(user.listSkin[0]);
    for (size_t i = 1; i < user.listSkin.size(); ++i) EXPECT_FALSE(user.listSkin[i]) << i;
    EXPECT_EQ(user.currentSkin, 0);
    EXPECT_EQ(user.currentVersion, engine::Device::Get(engine_).appVersion);

    data::RewardData reward =
        data::SaveLoadHandler::Load<data::RewardData>(data::StringConstants::KeyRewardData).value();
    EXPECT_EQ(reward.fisrtLogin, (engine::DateTime{2024, 3, 9, 0, 0, 0}));
    EXPECT_EQ(reward.lastLogin, reward.fisrtLogin);
    EXPECT_EQ(reward.rewardReceived, std::vector<bool>(7, false));
    EXPECT_EQ(reward.dayLogin, std::vector<bool>(7, false));
    EXPECT_EQ(reward.dayLoginCount, 0);

    EXPECT_EQ(engine_.activeScene(), "MainHome");
}

TEST_F(LoadingScene, TheBarFillsOverTwoSeconds) {
    engine_.LoadScene("Loading");
    Run(0.5f);
    const engine::Image* line = screens::UILoadScene::Instance().iProgressLine.get();
    ASSERT_NE(line, nullptr);
    // Half a second of two gives 0.25, and a further second gives 0.75. The tolerance covers the
    // error of summing many frame times.
    EXPECT_NEAR(line->fillAmount(), 0.25f, 1e-3f);
    Run(1.0f);
    EXPECT_NEAR(line->fillAmount(), 0.75f, 1e-3f);
    EXPECT_EQ(engine_.activeScene(), "Loading");
}

// The tasks share the bar's frames with the home sounds, one a frame after them, and leave the
// bar its two seconds.
TEST_F(LoadingScene, BarTasksRunOneAFrameAfterTheHomeSoundsWithinTheBar) {
    std::vector<float> ranAt;  // the bar's fill when each ran
    for (int i = 0; i < 3; ++i)
        scenes::AddLoadingBarTask(engine_, [&ranAt](engine::Engine&) {
            ranAt.push_back(screens::UILoadScene::Instance().iProgressLine->fillAmount());
        });
    engine_.LoadScene("Loading");
    Run(1.9f);
    ASSERT_EQ(ranAt.size(), 3u);
    const float step = kFrame / 2.0f;  // of the fill, per frame
    // The bar's first frame, then one frame per home sound, before the first task.
    EXPECT_NEAR(ranAt[0], step * 6.0f, 1e-4f);
    EXPECT_NEAR(ranAt[1] - ranAt[0], step, 1e-4f);
    EXPECT_NEAR(ranAt[2] - ranAt[1], step, 1e-4f);
    EXPECT_EQ(engine_.activeScene(), "Loading");
    Run(0.2f);
    EXPECT_EQ(engine_.activeScene(), "MainHome");
    EXPECT_EQ(ranAt.size(), 3u);
}

// The edits differ from the first-start values, so a start that rebuilt the profile would show up
// in the comparison.
TEST_F(LoadingScene, ASecondStartOfTheSameVersionLeavesTheProfileAlone) {
    Start();
    data::UserData user = Stored();
    user.gold = 4321;
    user.listSkin[1] = true;
    Store(user);
    Start();
    EXPECT_EQ(Stored(), user);
}

TEST_F(LoadingScene, AnUpdateRebuildsTheProfileKeepingProgress) {
    engine::Device::Get(engine_).appVersion = "1.4";
    Start();
    data::UserData old = Stored();
    old.gold = 777;
    old.level = 9;
    old.hp = 400;
    old.loseCount = 3;
    old.listGun[2].level = 4;
    old.listGun[2].range = 13.6f;
    old.listSkin = {true, false, true};  // the old build had three skins
    old.currentSkin = 2;
    old.userName = "kept?";
    Store(old);

    engine::Device::Get(engine_).appVersion = "1.5";
    Start();
    data::UserData user = Stored();
    EXPECT_EQ(user.gold, 777);
    EXPECT_EQ(user.level, 9);
    EXPECT_EQ(user.hp, 400);
    EXPECT_EQ(user.loseCount, 3);
    EXPECT_EQ(user.listGun, old.listGun);
    EXPECT_EQ(user.gunEquip, old.gunEquip);
    EXPECT_EQ(user.userName, "");
    ASSERT_EQ(user.listSkin.size(), data::Content::Get(engine_).skinModels.size());
    EXPECT_TRUE(user.listSkin[0]);
    EXPECT_TRUE(user.listSkin[2]);
    EXPECT_EQ(user.currentSkin, 2);
    EXPECT_EQ(user.currentVersion, "1.5");

    // A downgrade is no update.
    user.currentVersion = "2.0";
    Store(user);
    engine::Device::Get(engine_).appVersion = "1.9";
    Start();
    EXPECT_EQ(Stored().currentVersion, "2.0");
}

TEST_F(LoadingScene, AnOlderStoreWithoutADailyRecordGetsOneDatedToday) {
    Start();
    data::UserData user = Stored();
    user.gold = 901;
    Store(user);
    data::SaveLoadHandler::DeleteKey(data::StringConstants::KeyRewardData);
    engine::LocalClock::Get(engine_).Pin(engine::DateTime{2024, 5, 1, 23, 59, 59});
    Start();
    EXPECT_EQ(Stored(), user);
    EXPECT_EQ(data::DataController::LoadRewardData().fisrtLogin, (engine::DateTime{2024, 5, 1, 0, 0, 0}));
}

// Only the first two parts count, so 1.2.0 to 1.2.5 is no update. They compare as numbers, which
// puts 1.10 after 1.9 where a text comparison would not. A part too large for an int must not read
// as 0, or 99999999999.0 to 1.0 would pass as an update.
TEST(VersionRule, PartsCompareAsNumbersMajorFirst) {
    struct Case {
        const char *stored, *app;
        bool update;
    };
    const Case cases[] = {
        {"1.4", "1.5", true},
        {"2.0", "1.9", false},
        {"1.9", "1.10", true},
        {"1.2.0", "1.2.5", false},
        {"1.0", "1.0", false},
        {"1.0.0", "2.0.0", true},
        {"1.3", "1.2", false},
        // Without two numeric parts: a missing part, or one without leading digits, reads as 0.
        {"1", "1.1", true},
        {"1.1", "1", false},
        {"abc", "1.0", true},
        {"1.0", "x.y", false},
        {"", "", false},
        {"1.2-beta", "1.3", true},
        {"1.2-beta", "1.2", false},
        {"99999999999.0", "1.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data::LoadSceneManager::IsUpdate(c.stored, c.app), c.update) << c.stored << " -> " << c.app;
}

TEST_F(LoadingScene, TheCataloguesSurviveIntoLaterScenes) {
    Start();
    engine::Ref<data::GunManager> atStart(data::GunManager::Instance());
    data::GunData* ak = data::GunManager::Instance().GetGunByName("Ak-47");
    ASSERT_NE(ak, nullptr);
    EXPECT_EQ(ak, &data::GunManager::Instance().GetListGun()[0]);
    EXPECT_EQ(data::GunManager::Instance().GetGunByName("ak-47"), nullptr);
    engine_.LoadScene("Level_1");
    Run(0.1f);
    EXPECT_EQ(engine_.activeScene(), "Level_1");
    ASSERT_TRUE(atStart);
    EXPECT_EQ(&data::GunManager::Instance(), atStart.get());
    EXPECT_EQ(data::GunManager::Instance().GetListGunModel().size(), data::GunManager::Instance().GetListGun().size());
    EXPECT_EQ(data::CharacterManager::Instance().GetTotalSkins(),
              static_cast<int>(data::Content::Get(engine_).skinModels.size()));
    EXPECT_NE(data::CharacterManager::Instance().GetCharacterByName("Soldier_Default"), nullptr);
    EXPECT_EQ(data::CharacterManager::Instance().GetCharacterByName("soldier_default"), nullptr);
}

TEST_F(LoadingScene, ModelsAreNamedTreesWhoseMeshesUseSkeletonBones) {
    Start();
    for (const data::ModelRef& model : data::GunManager::Instance().GetListGunModel()) {
        engine::SceneObject* gun = engine::Templates::Instantiate(engine_, model.model.path);
        ASSERT_NE(gun, nullptr) << model.name;
        EXPECT_EQ(gun->name(), model.name);
        engine::SkinnedMesh* mesh = gun->GetComponentInChildren<engine::SkinnedMesh>();
        ASSERT_NE(mesh, nullptr);
        // A gun's mesh hangs from one bone only, the socket.
        EXPECT_EQ(mesh->BoneNames(), std::vector<std::string>{std::string(data::bones::GunSocket)});
        EXPECT_NE(gun->FindDescendant("FirePoint"), nullptr);
    }
    const data::ModelRef& skin = data::CharacterManager::Instance().GetListCharacter()[0];
    engine::SceneObject* character = engine::Templates::Instantiate(engine_, skin.model.path);
    ASSERT_NE(character, nullptr);
    engine::SkinnedMesh* mesh = character->GetComponentInChildren<engine::SkinnedMesh>();
    ASSERT_NE(mesh, nullptr);
    // The comparison covers order as well as names, so the mesh has to list its bones in the order
    // of kAll.
    std::vector<std::string> expected(data::bones::kAll.begin(), data::bones::kAll.end());
    EXPECT_EQ(mesh->BoneNames(), expected);
    ASSERT_TRUE(mesh->rootBone);
    EXPECT_EQ(mesh->rootBone->name(), "Hips");
    // A mesh part that names an unknown bone would have nothing to follow.
    for (const engine::MeshPart& part : mesh->parts) EXPECT_NE(mesh->BoneNamed(part.bone), nullptr) << part.bone;
    for (std::string_view bone : data::bones::kAll) {
        // Hips is the root and has no parent bone; its parent is the character object itself,
        // which is checked after the loop.
        if (bone == data::bones::Hips) continue;
        ASSERT_NE(mesh->BoneNamed(bone), nullptr);
        EXPECT_EQ(mesh->BoneNamed(bone)->parent(), mesh->BoneNamed(data::ParentBone(bone))) << bone;
    }
    EXPECT_EQ(mesh->rootBone->parent(), character);
}

}  // namespace
