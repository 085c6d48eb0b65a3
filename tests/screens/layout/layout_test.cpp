#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"
#include "screens/screen_layouts.h"
#include "support/temp_folder.h"

namespace {

// A screen component as small as the fault needs: one text, one panel, one handler.
class Panel : public engine::Component {
public:
    engine::Ref<engine::Text> tScore;
    engine::ObjectRef pBox;
    int pressed = 0;
    void PressButtonGo() { ++pressed; }

    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<Panel>("Panel")
                                                    .Part("tScore", &Panel::tScore)
                                                    .Object("pBox", &Panel::pBox)
                                                    .Handler("PressButtonGo", &Panel::PressButtonGo);
        return table;
    }
};

engine::ui::LayoutFile Layout(const std::string& text) {
    return {"test.json", nlohmann::json::parse(text)};
}

TEST(Layout, ABadNameOrKeyIsOneLineNamingFileWidgetPathAndName) {
    const std::vector<const engine::FieldTable*> tables = {&Panel::Fields()};
    const struct {
        const char* layout;
        const char* error;
    } cases[] = {
        {R"({"widgets": [{"name": "Top", "children": [{"name": "tScor", "text": "0", "field": "Panel.tScor"}]}]})",
         "test.json: Top/tScor: no field Panel.tScor"},
        {R"({"widgets": [{"name": "bGo", "sprite": "x", "button": "Panel.PressButtonGone"}]})",
         "test.json: bGo: no handler Panel.PressButtonGone"},
        {R"({"widgets": [{"name": "bGo", "sprite": "x", "button": "Other.PressButtonGo"}]})",
         "test.json: bGo: no component Other (for handler Other.PressButtonGo)"},
        {R"({"widgets": [{"name": "a", "sizes": [1, 2]}]})", "test.json: a: unknown key sizes"},
        {R"({"widgets": [{"name": "a", "text": "x", "sprite": "y"}]})",
         "test.json: a: a text cannot also be a picture or a button; give it a label or a child"},
        {R"({"widgets": [{"text": "x"}]})", "test.json: (top): a widget without a name"},
        {R"({"widgets": [{"name": "a", "color": "red"}]})",
         "test.json: a: a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::ui::CheckLayout(Layout(c.layout), tables, error)) << c.layout;
        EXPECT_EQ(error, c.error);
    }
}

TEST(Layout, BuildsTheTreeFillsFieldsAndBindsButtonsToPlacedComponents) {
    engine::Engine e;
    e.BeginBuild();
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::ui::LayoutBindings bindings;
    Panel* placed = nullptr;
    bindings.Place<Panel>([&](Panel& p) { placed = &p; });
    // The button comes before the component it calls, which sits on a later widget.
    const auto layout = Layout(R"({"widgets": [
        {"name": "bGo", "anchor": [1, 0], "pivot": [1, 0], "pos": [-10, 20], "size": [200, 100], "sprite": "b",
         "label": "GO", "button": "Panel.PressButtonGo"},
        {"name": "Box", "component": "Panel", "field": "Panel.pBox", "active": false, "children": [
          {"name": "tScore", "text": "12", "fontSize": 40, "color": "#FF000080", "field": "Panel.tScore"}]}]})");
    std::string error;
    ASSERT_TRUE(engine::ui::BuildLayout(e, canvas, layout, bindings, error)) << error;
    e.EndBuild();
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->tScore.get(), nullptr);
    EXPECT_EQ(placed->tScore->text, "12");
    EXPECT_NEAR(placed->tScore->color.a, 128.0f / 255.0f, 1e-6f);
    ASSERT_NE(placed->pBox.get(), nullptr);
    EXPECT_FALSE(placed->pBox->activeInHierarchy());

    engine::SceneObject* go = canvas.FindChild("bGo");
    ASSERT_NE(go, nullptr);
    const engine::Rect r = go->GetComponent<engine::RectTransform>()->rect();
    EXPECT_EQ(r.min, glm::vec2(1080 - 10 - 200, 20));
    EXPECT_EQ(go->FindChild("Text")->GetComponent<engine::Text>()->text, "GO");
    EXPECT_EQ(go->GetComponent<engine::Button>()->handlerName(), "Panel.PressButtonGo");
    EXPECT_TRUE(go->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(placed->pressed, 1);
}

TEST(Layout, AFieldOnTheWrongKindOfWidgetStopsTheBuild) {
    engine::Engine e;
    e.BeginBuild();
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    Panel& panel = canvas.AddComponent<Panel>();
    engine::ui::LayoutBindings bindings;
    bindings.Use(panel);
    std::string error;
    EXPECT_FALSE(engine::ui::BuildLayout(
        e, canvas,
        Layout(R"({"widgets": [{"name": "Top", "children": [{"name": "p", "sprite": "", "field": "Panel.tScore"}]}]})"),
        bindings, error));
    EXPECT_EQ(error, "test.json: Top/p: field Panel.tScore needs a different widget kind");
    e.EndBuild();
}

TEST(Layout, EveryShippedLayoutNamesOnlyFieldsAndHandlersTheScreensHave) {
    std::string error;
    EXPECT_TRUE(screens::CheckLayouts(std::filesystem::path(ROADHOLD_CONTENT_DIR) / "layouts", error)) << error;
}

}  // namespace

namespace {

// The window rebuilds a screen when one of the files it read changes, and only then.
TEST(Layout, AWatchedFileReportsEachChangeOnce) {
    const testsupport::TempFolder folder("roadhold-layout");
    const std::filesystem::path file = folder.path / "watched.json";
    std::ofstream(file) << R"({"widgets": []})";
    engine::ui::LayoutWatch::Clear();
    engine::ui::LayoutFile layout;
    std::string error;
    ASSERT_TRUE(engine::ui::ReadLayout(file.string(), layout, error)) << error;
    EXPECT_FALSE(engine::ui::LayoutWatch::Changed());
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    EXPECT_TRUE(engine::ui::LayoutWatch::Changed());
    EXPECT_FALSE(engine::ui::LayoutWatch::Changed());
    engine::ui::LayoutWatch::Clear();
}

}  // namespace
