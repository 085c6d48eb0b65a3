// Every character the game draws is in the browser's glyph atlas: the atlas is baked as the web
// build bakes it, and the game is walked through its screens and states (daily login, home,
// settings, both shops, a fight, its tutorial, pause, defeat and victory, toasts) with every text
// drawn and every text and symbol the scene holds checked against it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
#include "headless_game.h"
#include "platform/core/engine.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/glyph_atlas.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "screens/ui_in_game_manager.h"

namespace {

class Walk : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto file =
            std::filesystem::temp_directory_path() / ("roadhold_drawn_glyphs_" + std::to_string(getpid()) + ".bin");
        const std::string source = ROADHOLD_SOURCE_DIR;
        const std::string command =
            std::string(BAKE_GLYPHS) + " " + file.string() + " " + source + "/content " + source + "/src";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
        std::vector<engine::glyphs::Face> faces;
        std::string error;
        ASSERT_TRUE(engine::glyphs::ParseAtlas(bytes, faces, error)) << error;
        // Every face of a weight holds the same characters; the smallest stands for them.
        regular_ = *engine::glyphs::FaceFor(faces, 1, false);
        bold_ = *engine::glyphs::FaceFor(faces, 1, true);
    }

    void SetUp() override { ASSERT_TRUE(game_.ok()); }

    engine::Engine& engine() { return game_.engine(); }
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        int frame = 0;
        return game_.RunUntil(done, seconds, [&] {
            if (each) each();
            if (frame++ % 6 == 0) Look();
        });
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    bool InLevel() { return game_.InLevel(); }
    void Press(const std::string& handler) {
        game_.Press(handler);
        Look();
    }
    static bool Shown(const engine::ObjectRef& ref) { return apptest::HeadlessGame::Shown(ref); }

    // What this frame draws, and every text and symbol the scene holds, shown or not yet.
    void Look() {
        std::vector<engine::CanvasItem> items;
        engine::CollectCanvas(engine(), items);
        engine::CollectAds(engine::MediationSdk::Get(engine()), engine().screen(), items);
        for (const engine::CanvasItem& item : items)
            if (item.kind == engine::CanvasItem::Kind::Text) Check(item.text, item.bold, "drawn");
        for (const engine::Text* t : engine().FindObjectsOfType<engine::Text>(true)) Check(t->text, t->bold, "held");
        for (const engine::Image* image : engine().FindObjectsOfType<engine::Image>(true)) {
            const std::string glyph = engine::SpriteLibrary::Get(engine()).Find(image->sprite).glyph;
            if (!glyph.empty()) Check(glyph, true, "symbol of sprite " + image->sprite);
        }
    }
    void Check(const std::string& text, bool bold, const std::string& how) {
        ++looked_;
        for (uint32_t cp : engine::glyphs::MissingGlyphs(bold ? bold_ : regular_, text))
            missing_[cp] = how + " \"" + text + "\" in " + engine().activeScene();
    }

    apptest::HeadlessGame game_{390, 844};
    std::map<uint32_t, std::string> missing_;
    int looked_ = 0;
    static engine::glyphs::Face regular_;
    static engine::glyphs::Face bold_;
};
engine::glyphs::Face Walk::regular_;
engine::glyphs::Face Walk::bold_;

}  // namespace

TEST_F(Walk, EveryCharacterDrawnOnEveryScreenIsInTheAtlas) {
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "MainHome"; }, 10));
    Run(1);
    Press("UIHomeManager.PressButtonSetting");
    Press("UISettingManager.PressButtonMusic");  // off, and on again
    Press("UISettingManager.PressButtonMusic");
    Press("UISettingManager.PressButtonCloseSetting");
    Press("UIHomeManager.PressButtonSkin");
    Press("UISkin.PressButtonNext");
    Press("UISkin.PressButtonBuy");  // not enough money: a toast
    Press("UIHomeManager.PressButtonHome");
    Press("UIHomeManager.PressButtonPlay");
    ASSERT_TRUE(RunUntil([&] { return InLevel(); }, 10));
    Run(2);
    Press("UIInGameManager.PressButtonSwitchGun");  // one gun: a toast
    Press("UIInGameManager.PressButtonPause");
    auto* hud = screens::UIInGameManager::Recorded();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Shown(hud->pausePanel); }, 30));
    Press("UIInGameManager.PressButtonContinue");
    // Victory: every zombie falls as it comes.
    auto killAll = [&] {
        for (battle::ZombieController* z : engine().FindObjectsOfType<battle::ZombieController>())
            if (z->object().activeInHierarchy()) z->TakeDame(1e6f);
    };
    ASSERT_TRUE(RunUntil([&] { return Shown(hud->endGamePanel); }, 400, killAll));
    Run(4);
    Press("UIEndGameManager.PressButtonHome");
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "MainHome"; }, 10));
    Run(1);
    // The gun shop, with gold to spend; an upgrade opens the daily login on the next visit home.
    Press("UIHomeManager.PressButtonEquip");
    Press("UIEquipManager.PressButtonUpgrade");
    Press("UIEquipManager.PressButtonNext");
    Press("UIEquipManager.PressButtonBack");
    Press("UIHomeManager.PressButtonHome");
    Press("UIHomeManager.PressButtonPlay");
    // The second level's tutorial, then a defeat.
    ASSERT_TRUE(RunUntil([&] { return InLevel() && screens::UIInGameManager::Recorded() != hud; }, 10));
    hud = screens::UIInGameManager::Recorded();
    ASSERT_NE(hud, nullptr);
    RunUntil([&] { return Shown(hud->pLv2Tutorial); }, 60);
    Run(1);
    battle::InGameManager::Instance().PlayerDead(true);
    ASSERT_TRUE(RunUntil([&] { return Shown(hud->endGamePanel); }, 30));
    Run(4);
    Press("UIEndGameManager.PressButtonHome");
    ASSERT_TRUE(RunUntil([&] { return engine().activeScene() == "MainHome"; }, 10));
    Run(1);
    Press("UIDailyLogin.PressButtonClaim");  // and a toast with the gold
    Run(1.5);

    EXPECT_GT(looked_, 1000);
    for (const auto& [cp, where] : missing_) ADD_FAILURE() << "no glyph for U+" << std::hex << cp << ": " << where;
}
