// Every character the game draws is in the browser's glyph atlas: the atlas is baked as the web
// build bakes it, and the game is walked through its screens and states (WalkEveryScreen: home,
// settings, both shops, a fight, pause, victory, tutorial, defeat, daily login, toasts) with every
// text drawn and every text and symbol the scene holds checked against it.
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

#include "headless_game.h"
#include "platform/core/engine.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/internal/glyph_atlas.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"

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
    int frame = 0;
    apptest::WalkEveryScreen(
        game_, [&](const std::string&) { Look(); },
        [&] {
            if (frame++ % 6 == 0) Look();
        });
    EXPECT_GT(looked_, 1000);
    for (const auto& [cp, where] : missing_) ADD_FAILURE() << "no glyph for U+" << std::hex << cp << ": " << where;
}
