#pragma once
// The real program, headless, in a temporary data folder, stepped frame by frame through the
// app's pause (as the window and the driver step it), for tests that drive it from inside.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_pause.h"
#include "app/program.h"
#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
#include "data/data_controller.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_system.h"
#include "screens/ui_in_game_manager.h"

namespace apptest {

class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    HeadlessGame(int width, int height) {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-app-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no temporary folder " << pattern;
            return;
        }
        folder_ = pattern;
        app::ProgramOptions o;
        o.headless = true;
        o.dataDir = folder_.string();
        o.screenWidth = width;
        o.screenHeight = height;
        program_ = std::make_unique<app::Program>(o);
        std::string error;
        ok_ = program_->Init(error);
        EXPECT_TRUE(ok_) << error;
        if (ok_) pause_ = std::make_unique<app::AppPause>(engine());
    }
    ~HeadlessGame() {
        pause_.reset();
        program_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool ok() const { return ok_; }
    engine::Engine& engine() { return program_->engine(); }
    app::AppPause& pause() { return *pause_; }

    // Frames until `done` holds (false if it never did within `seconds`); `each` runs before
    // every frame.
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            if (done()) return true;
            if (each) each();
            pause_->Frame(kFrame);
        }
        return done();
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    bool Scene(const std::string& name, double seconds = 10) {
        return RunUntil([&] { return engine().activeScene() == name; }, seconds);
    }
    bool InLevel() { return engine().activeScene().rfind("Level_", 0) == 0; }
    // The button of that handler, as a finger presses it; then time for its panel to pop in.
    bool Press(const std::string& handler) {
        const bool pressed = engine::UiSystem::Of(engine()).Press(handler);
        EXPECT_TRUE(pressed) << handler;
        Run(0.6);
        return pressed;
    }
    static bool Shown(const engine::ObjectRef& ref) { return ref.get() && ref.get()->activeInHierarchy(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<app::Program> program_;
    std::unique_ptr<app::AppPause> pause_;
    bool ok_ = false;
};

// The battle HUD's panel, shown.
inline bool HudPanelShown(engine::ObjectRef screens::UIInGameManager::*panel) {
    const screens::UIInGameManager* hud = screens::UIInGameManager::Recorded();
    return hud && HeadlessGame::Shown(hud->*panel);
}

// A fresh player through every screen and state, calling `at` in each: the home screen, its
// settings, the skin shop (a toast: no money), a fight (a toast: one gun), its pause panel, a
// victory, the gun shop with gold (an upgrade), the next level's tutorial, a defeat, and the daily
// login the home screen then opens (a toast with the gold). `frame` runs before every frame.
inline void WalkEveryScreen(HeadlessGame& game, const std::function<void(const std::string&)>& at,
                            const std::function<void()>& frame = {}) {
    auto until = [&](const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        return game.RunUntil(done, seconds, [&] {
            if (each) each();
            if (frame) frame();
        });
    };
    auto press = [&](const std::string& handler, const std::string& where) {
        game.Press(handler);
        if (!where.empty()) at(where);
    };
    auto home = [&] { return game.engine().activeScene() == "MainHome"; };
    data::DataController::Run(game.engine()).login = true;  // a run of its own: the daily login may still open
    ASSERT_TRUE(until(home, 10));
    until([] { return false; }, 1);
    at("home");
    press("UIHomeManager.PressButtonSetting", "settings");
    press("UISettingManager.PressButtonMusic", "settings, music off");
    press("UISettingManager.PressButtonMusic", "");
    press("UISettingManager.PressButtonCloseSetting", "");
    press("UIHomeManager.PressButtonSkin", "skin shop");
    press("UISkin.PressButtonNext", "");
    press("UISkin.PressButtonBuy", "skin shop, not enough money");
    press("UIHomeManager.PressButtonHome", "");
    press("UIHomeManager.PressButtonPlay", "");
    ASSERT_TRUE(until([&] { return game.InLevel(); }, 10));
    until([] { return false; }, 2);
    at("battle");
    press("UIInGameManager.PressButtonSwitchGun", "battle, one gun");
    press("UIInGameManager.PressButtonPause", "");
    ASSERT_TRUE(until([] { return HudPanelShown(&screens::UIInGameManager::pausePanel); }, 30));
    at("pause");
    press("UIInGameManager.PressButtonContinue", "");
    // Victory: every zombie falls as it comes.
    auto killAll = [&] {
        for (battle::ZombieController* z : game.engine().FindObjectsOfType<battle::ZombieController>())
            if (z->object().activeInHierarchy()) z->TakeDame(1e6f);
    };
    ASSERT_TRUE(until([] { return HudPanelShown(&screens::UIInGameManager::endGamePanel); }, 400, killAll));
    until([] { return false; }, 4);
    at("victory");
    press("UIEndGameManager.PressButtonHome", "");
    ASSERT_TRUE(until(home, 10));
    until([] { return false; }, 1);
    press("UIHomeManager.PressButtonEquip", "gun shop");
    press("UIEquipManager.PressButtonUpgrade", "gun shop, upgraded");
    press("UIEquipManager.PressButtonNext", "gun shop, the next gun");
    press("UIEquipManager.PressButtonBack", "");
    press("UIHomeManager.PressButtonHome", "");
    const screens::UIInGameManager* first = screens::UIInGameManager::Recorded();
    press("UIHomeManager.PressButtonPlay", "");
    ASSERT_TRUE(until([&] { return game.InLevel() && screens::UIInGameManager::Recorded() != first; }, 10));
    until([] { return HudPanelShown(&screens::UIInGameManager::pLv2Tutorial); }, 60);
    until([] { return false; }, 1);
    at("tutorial");
    battle::InGameManager::Instance().PlayerDead(true);
    ASSERT_TRUE(until([] { return HudPanelShown(&screens::UIInGameManager::endGamePanel); }, 30));
    until([] { return false; }, 4);
    at("defeat");
    press("UIEndGameManager.PressButtonHome", "");
    ASSERT_TRUE(until(home, 10));
    until([] { return false; }, 1);
    at("daily login");
    press("UIDailyLogin.PressButtonClaim", "daily login, claimed");
}

}  // namespace apptest
