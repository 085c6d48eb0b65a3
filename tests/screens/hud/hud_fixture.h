#pragma once
// A level scene cut down to its HUD: a fresh progress store, the content tables, the simulated ad
// network behind a real ad manager, and the HUD canvas as the level scenes build it. A battle flow
// with two cannons and a plane is added on request; its wave table is empty, so no zombie comes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ads/iron_source_manager.h"
#include "battle/air_craft_controller.h"
#include "battle/canon_controller.h"
#include "battle/in_game_manager.h"
#include "data/content.h"
#include "data/data_controller.h"
#include "data/save_load_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/platform_bridge.h"
#include "platform/store/database.h"
#include "platform/ui/button.h"
#include "scenes/level_hud.h"
#include "screens/game_sounds.h"
#include "screens/toast_manager.h"
#include "screens/ui_end_game_manager.h"
#include "screens/ui_in_game_manager.h"
#include "support/temp_store.h"

class HudTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenTempStore("roadhold-hud", database_, folder_));
        if (!data::Content::Get(e_).loaded) {
            std::string error;
            ASSERT_TRUE(data::LoadContent(e_, ROADHOLD_CONTENT_DIR, error)) << error;
        }
        sdk_ = std::make_unique<engine::MediationSdk>(engine::MediationConfig{.seconds = 1.0f});
        engine::SceneObject& adsObject = e_.CreateObject("IronSourceManager");
        adsObject.AddComponent<ads::IronSourceManager>(*sdk_, attribution_, bridge_, database_);
    }

    void TearDown() override {
        // The manager unsubscribes from the network when it goes, so it must go first.
        if (auto* ads = e_.FindObjectOfType<ads::IronSourceManager>(true)) e_.DestroyImmediate(&ads->object());
        testsupport::CloseTempStore(database_, folder_);
    }

    void SetLevel(int level, int hp = 100) {
        data::UserData user = data::DataController::LoadUserData();
        user.level = level;
        user.hp = hp;
        data::DataController::SaveUserData(user);
    }

    // The HUD as a level scene builds it, woken once the build closes.
    screens::UIInGameManager& BuildHud(bool withFlow = false) {
        e_.BeginBuild();
        scenes::RegisterHudTemplates(e_);
        screens::RegisterGameSounds(e_);
        scenes::BuildBattleHud(e_);
        if (withFlow) BuildFlow();
        e_.EndBuild();
        return screens::UIInGameManager::Instance();
    }

    void BuildFlow() {
        engine::SceneObject& flowObject = e_.CreateObject("InGameManager");
        auto& flow = flowObject.AddComponent<battle::InGameManager>();
        flow.levelData = &emptyTable_;
        engine::SceneObject& c1 = e_.CreateObject("Canon1");
        c1.AddComponent<battle::CanonController>().SetEnabled(false);
        engine::SceneObject& c2 = e_.CreateObject("Canon2");
        c2.AddComponent<battle::CanonController>().SetEnabled(false);
        engine::SceneObject& plane = e_.CreateObject("AirCraft");
        plane.AddComponent<battle::AirCraftController>().SetEnabled(false);
        flow.Canon1 = engine::ObjectRef(c1);
        flow.Canon2 = engine::ObjectRef(c2);
        flow.airCraft = engine::ObjectRef(plane);
    }

    // Frames of 1/60 s; the ad network runs in the same real time.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            e_.Tick(kFrame);
            sdk_->Tick(kFrame);
        }
    }

    void Press(const std::string& handler) {
        bool pressed = false;
        e_.ForEachObject([&](engine::SceneObject& o) {
            auto* b = o.GetComponent<engine::Button>();
            if (!pressed && b && b->handlerName() == handler && o.activeInHierarchy()) pressed = b->Click();
        });
        ASSERT_TRUE(pressed) << "no active button bound to " << handler;
    }

    bool Active(const engine::ObjectRef& ref) const { return ref && ref->activeInHierarchy(); }

    int ButtonSounds() { return engine::AudioSystem::Get(e_).nullMixer()->PlayCount("button"); }

    std::string Toast() const {
        nlohmann::json t = screens::ToastManager::Report(e_);
        return t.is_null() ? std::string() : t["text"].get<std::string>();
    }

    // The ad manager's requests: [{type, where, level, result}].
    nlohmann::json AdRequests() const { return ads::IronSourceManager::Instance().ToJson()["requests"]; }

    engine::Engine e_;
    engine::Database database_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::MediationSdk> sdk_;
    engine::AttributionSdk attribution_;
    engine::PlatformBridge bridge_;
    data::SerializableSet emptyTable_;
    engine::LogCapture log_;
};
