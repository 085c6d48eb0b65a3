/*
 * Prepares an engine in which the home scene can run and gives tests short helpers to drive it.
 * SetUp loads the content, runs a small Boot scene that creates the managers, and builds a first
 * profile and reward record without saving them. A test may change those two before EnterHome,
 * which stores them and loads the home scene. After that, Run advances frames, Press clicks by
 * handler name, and the readers look at widgets, the toast and the store.
 */
#pragma once
// The home scene built headless over a fresh progress store in a temporary folder, with the
// catalogues a loading scene would leave behind, a pinned clock and no network. Buttons are
// pressed through the UI system, as the driver does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ads/iron_source_manager.h"
#include "data/character_manager.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "data/gun_manager.h"
#include "data/profile_defaults.h"
#include "data/save_load_handler.h"
#include "data/string_constants.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/device/local_clock.h"
#include "platform/input/input.h"
#include "platform/pool/pools.h"
#include "platform/store/database.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/home_scene.h"
#include "scenes/models.h"
#include "screens/game_sounds.h"
#include "screens/showcase_animator.h"
#include "screens/toast_manager.h"
#include "screens/ui_home_manager.h"
#include "support/temp_store.h"

class HomeTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Fixed, so day offsets give the same dates on each run: three days on is 12 March 2024 at the
    // same time of day.
    static inline const engine::DateTime kToday{2024, 3, 9, 15, 42, 7};

    void SetUp() override {
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs.
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-home", database_, folder_));
        engine::LocalClock::Get(engine_).Pin(kToday);
        engine::Device::Get(engine_).reachableOverride = false;
        data::DataController::Run().login = true;
        data::DataController::Run().aminIdle2 = true;
        std::string error;
        // Has to come before the Boot scene is loaded, as its builder reads the guns and skin
        // models from Content.
        ASSERT_TRUE(data::LoadContent(engine_, data::DefaultContentFolder(), error)) << error;

        // The results are not needed; the calls touch each service before the first scene loads
        // and the first frame runs.
        engine::Input::Get(engine_);
        engine::UiSystem::Of(engine_);
        engine::Pools::Get(engine_);
        engine_.RegisterScene("Boot", [](engine::Engine& e) {
            const data::Content& content = data::Content::Get(e);
            auto& guns = e.CreateObject("GunManager").AddComponent<data::GunManager>();
            guns.gunDatas = content.guns;
            guns.gunModels = scenes::GunModelList(e, content.guns);
            e.CreateObject("CharacterManager").AddComponent<data::CharacterManager>().characterModels =
                scenes::CharacterModelList(e, content.skinModels);
            e.CreateObject("IronSourceManager").AddComponent<ads::IronSourceManager>();
        });
        screens::RegisterShowcaseAnimator(engine_);
        screens::RegisterGameSounds(engine_);
        engine_.RegisterScene("MainHome", scenes::BuildHomeScene);
        // Empty levels give a scene change from the home screen somewhere to go without building a
        // battle.
        for (int n = 1; n <= 4; ++n) engine_.RegisterScene("Level_" + std::to_string(n), [](engine::Engine&) {});
        engine_.LoadScene("Boot");
        engine_.Tick(kFrame);

        // A copy, so nothing done to this list can reach the shared content that tests read later.
        std::vector<data::GunData> catalogue = data::Content::Get(engine_).guns;
        profile_ = data::ProfileDefaults::FirstProfile(
            catalogue, static_cast<int>(data::Content::Get(engine_).skinModels.size()), "1.0.0");
        // Dated kToday, which makes the pinned day the first day of the daily rewards.
        reward_ = data::ProfileDefaults::FirstRewardData(kToday);
    }

    void TearDown() override { testsupport::CloseTempStore(database_, folder_); }

    // Stores profile_ and reward_, then loads the home scene and runs its first frames.
    void EnterHome() {
        // Saved before the load so that the scene starts from them. Another call writes them again
        // over any progress made since, which gives a test a fresh start.
        data::DataController::SaveUserData(profile_);
        data::DataController::SaveRewardData(reward_);
        engine_.LoadScene("MainHome");
        Run(2);
    }
    void Run(int frames) {
        // Each frame is a sixtieth of a second, so Run(60) is one second of game time; zero or
        // less does nothing.
        for (; frames > 0; --frames) engine_.Tick(kFrame);
    }
    void Press(const std::string& handler) {
        // A failed assertion leaves only Press, before its frame runs; the calling test is marked
        // failed but carries on.
        ASSERT_TRUE(engine::UiSystem::Of(engine_).Press(handler)) << handler << " is not clickable";
        Run(1);
    }
    bool Clickable(const std::string& handler) { return engine::UiSystem::Of(engine_).FindButton(handler) != nullptr; }

    static screens::UIHomeManager& Home() { return screens::UIHomeManager::Instance(); }
    // An empty reference counts as not shown, and so does an active object under an inactive
    // parent.
    static bool Shown(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& w) {
        return w && w->object().activeInHierarchy();
    }
    template <class T>
    static std::string TextOf(const engine::Ref<T>& w) {
        // The marker keeps a missing widget apart from one whose text is empty.
        return w ? w->text : std::string("<none>");
    }
    static std::string Toast() {
        // With no toast recorded the result is an empty string, so a comparison with an expected
        // message fails instead of crashing.
        screens::ToastManager* toast = screens::ToastManager::Recorded();
        return toast && toast->m_Text ? toast->m_Text->text : std::string();
    }
    // Loaded through the controller on each call, so checks see saved progress; profile_ keeps
    // only what the test put in it.
    static data::UserData Stored() { return data::DataController::LoadUserData(); }

    engine::Engine engine_;
    engine::Database database_;
    std::filesystem::path folder_;
    data::UserData profile_;
    data::RewardData reward_;
};
