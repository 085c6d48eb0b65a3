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

#include "app/app_pause.h"
#include "app/program.h"
#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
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

constexpr float kFrame = 1.0f / 60.0f;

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

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadhold-glyphs-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        app::ProgramOptions o;
        o.headless = true;
        o.dataDir = folder_.string();
        o.screenWidth = 390;
        o.screenHeight = 844;
        program_ = std::make_unique<app::Program>(o);
        std::string error;
        ASSERT_TRUE(program_->Init(error)) << error;
        pause_ = std::make_unique<app::AppPause>(engine());
    }
    void TearDown() override {
        pause_.reset();
        program_.reset();
        std::filesystem::remove_all(folder_);
    }

    engine::Engine& engine() { return program_->engine(); }
    bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < seconds / kFrame; ++i) {
            if (done()) return true;
            if (each) each();
            pause_->Frame(kFrame);
            if (i % 6 == 0) Look();
        }
        return done();
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    bool InLevel() { return engine().activeScene().rfind("Level_", 0) == 0; }
    void Press(const std::string& handler) {
        EXPECT_TRUE(engine::UiSystem::Of(engine()).Press(handler)) << handler;
        Run(0.7);
        Look();
    }
    bool Shown(const engine::ObjectRef& ref) { return ref.get() && ref.get()->activeInHierarchy(); }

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

    std::unique_ptr<app::Program> program_;
    std::unique_ptr<app::AppPause> pause_;
    std::filesystem::path folder_;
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
