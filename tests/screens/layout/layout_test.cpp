/*
 * Checks the JSON screen layouts from reading to rebuilding: a file is read and checked against
 * the field tables of the components, then built into widgets whose fields and buttons are bound
 * to those components. A small component, Panel, stands in for a real screen, so most tests can
 * hand over their layout as text. Refusals are compared by their error line, which has to name the
 * file and, for a bad widget, its path. The later tests cover the files themselves: hostile
 * nesting, special files, a bad edit during a run, the shipped layouts, and the watch that notices
 * a change.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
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
    // A text reference accepts only a widget that has a text, while the object reference below
    // takes any widget. The wrong-kind test relies on that difference.
    engine::Ref<engine::Text> tScore;
    engine::ObjectRef pBox;
    int pressed = 0;
    void PressButtonGo() { ++pressed; }

    // Lists the names a layout may use after "Panel.". The table is built on the first call and
    // lives until the program ends, so the pointers handed to the checks stay valid.
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<Panel>("Panel")
                                                    .Part("tScore", &Panel::tScore)
                                                    .Object("pBox", &Panel::pBox)
                                                    .Handler("PressButtonGo", &Panel::PressButtonGo);
        return table;
    }
};

// Parses a layout straight from text, with no file involved. The name "test.json" is what the
// expected error lines begin with.
engine::ui::LayoutFile Layout(const std::string& text) {
    return {"test.json", nlohmann::json::parse(text)};
}

TEST(Layout, ABadNameOrKeyIsOneLineNamingFileWidgetPathAndName) {
    // Only Panel is known to the check, which is why a handler of "Other" is reported as a missing
    // component and not as a missing handler.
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
        // Values that only building used to trip over, with no file named.
        {R"({"widgets": [{"name": "a", "color": "#GGHHII"}]})",
         "test.json: a: a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)]"},
        {R"({"widgets": [{"name": "a", "sprite": "x", "raycast": "yes"}]})",
         "test.json: a: raycast must be true or false"},
        {R"({"widgets": [{"name": "a", "text": "x", "fontSize": "big"}]})", "test.json: a: fontSize must be a number"},
        {R"({"widgets": [{"name": "a", "slider": [1]}]})", "test.json: a: slider must be an object"},
        {R"({"widgets": [{"name": "a", "slider": {"max": "1"}}]})", "test.json: a: slider max must be a number"},
        {R"({"widgets": [{"name": "a", "stretch": [0, 0, "1", 0]}]})",
         "test.json: a: stretch insets are [left, bottom, right, top]"},
        {R"({"widgets": [{"name": "a", "active": 0}]})", "test.json: a: active must be true or false"},
        // A control byte from the file never splits the line.
        {"{\"widgets\": [{\"name\": \"a\", \"siz\\ne\": 1}]}", "test.json: a: unknown key siz\\x0Ae"},
    };
    // The whole line is compared, not just a part of it, so the wording, the widget path and the
    // file name are all fixed by the cases above.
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
    // The layout decides where the component goes, so it does not exist yet. The callback hands
    // over the instance once it has been placed, and placed stays null if that never happens.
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
    // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, so the value is 128
    // / 255, about 0.502.
    EXPECT_NEAR(placed->tScore->color.a, 128.0f / 255.0f, 1e-6f);
    ASSERT_NE(placed->pBox.get(), nullptr);
    // The box is inactive, yet its field and the text inside it were filled, so binding does not
    // depend on a widget being shown.
    EXPECT_FALSE(placed->pBox->activeInHierarchy());

    engine::SceneObject* go = canvas.FindChild("bGo");
    ASSERT_NE(go, nullptr);
    const engine::Rect r = go->GetComponent<engine::RectTransform>()->rect();
    // Anchor and pivot are both the bottom right corner. The right edge is at 1080 - 10 = 1070,
    // and the width of 200 puts the left edge at 870; the bottom is 20 above the canvas edge.
    EXPECT_EQ(r.min, glm::vec2(1080 - 10 - 200, 20));
    // The "label" key makes a child named "Text" under the button, which is where the caption is
    // found.
    EXPECT_EQ(go->FindChild("Text")->GetComponent<engine::Text>()->text, "GO");
    EXPECT_EQ(go->GetComponent<engine::Button>()->handlerName(), "Panel.PressButtonGo");
    // The click is the real proof of the binding: it reaches the handler on a component that was
    // placed after the button, and on an inactive widget.
    EXPECT_TRUE(go->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(placed->pressed, 1);
}

TEST(Layout, AFieldOnTheWrongKindOfWidgetStopsTheBuild) {
    engine::Engine e;
    e.BeginBuild();
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    Panel& panel = canvas.AddComponent<Panel>();
    engine::ui::LayoutBindings bindings;
    // Here the component already exists on the canvas, so it is offered with Use; Place is for
    // components the layout itself puts on a widget.
    bindings.Use(panel);
    std::string error;
    EXPECT_FALSE(engine::ui::BuildLayout(
        e, canvas,
        Layout(R"({"widgets": [{"name": "Top", "children": [{"name": "p", "sprite": "", "field": "Panel.tScore"}]}]})"),
        bindings, error));
    // The name is a valid field, but the widget is a picture and the field needs a text, so the
    // fault lies in the widget's kind and is reported with its path.
    EXPECT_EQ(error, "test.json: Top/p: field Panel.tScore needs a different widget kind");
    // The build was opened by the test, so it is closed even though the layout was refused.
    e.EndBuild();
}

// Widgets nested deeper than any screen are refused by name before the recursive walk can
// overflow the stack, whether the file is read or the tree arrives built.
TEST(Layout, ADeepOrEndlessFileIsRefusedNamingTheFile) {
    // The process id in the name keeps test runs that go on side by side out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("roadhold-layout-deep-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string deep = R"({"widgets": [)";
    // The brackets are opened 100000 times and never closed. The expected error is the nesting and
    // not the missing end, so the depth has to be noticed before the text is parsed to its end.
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "w", "children": [)";
    std::ofstream(folder / "deep.json") << deep;
    // A comment with a quote in it must not hide the nesting that follows.
    std::ofstream(folder / "comment.json")
        << "{\"widgets\": [ // \"\n" + std::string(100000, '[') + std::string(100000, ']') + "]}";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // reader that did not check the kind of file first would hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    // This one never ends: read as an ordinary file, it would fill the memory. The link also shows
    // that the kind is judged by what the name leads to.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.json");
    const struct {
        const char* file;
        const char* error;
    } cases[] = {
        {"deep.json", "deep.json: nested too deeply (widgets nest at most 32 deep)"},
        {"comment.json", "comment.json: nested too deeply (widgets nest at most 32 deep)"},
        {"fifo.json", "fifo.json: is not a regular file"},
        {"zero.json", "zero.json: is not a regular file"},
    };
    for (const auto& c : cases) {
        engine::ui::LayoutFile layout;
        std::string error;
        EXPECT_FALSE(engine::ui::ReadLayout((folder / c.file).string(), layout, error)) << c.file;
        // Only the start of the line is compared, so further detail may follow the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    nlohmann::json tree = {{"name", "w"}};
    // Forty wraps around the first widget make 41 levels, past the limit of 32. The tree goes to
    // CheckLayout directly, so the guard on reading a file cannot be what stops it.
    for (int i = 0; i < 40; ++i) tree = {{"name", "w"}, {"children", {tree}}};
    std::string error;
    EXPECT_FALSE(engine::ui::CheckLayout({"test.json", {{"widgets", {tree}}}}, {&Panel::Fields()}, error));
    EXPECT_EQ(error.rfind("test.json: w/w/w/", 0), 0u) << error;
    EXPECT_NE(error.find(": widgets nest more than 32 deep"), std::string::npos) << error;
    // Removing the folder takes away the link itself and does not follow it to the device.
    std::filesystem::remove_all(folder);
}

// A bad edit saved while the game runs (the window rebuilds the screen from the file) leaves the
// last layout that built, and the error line says which file was refused.
TEST(Layout, AReloadOfABadLayoutKeepsTheLastGoodOne) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("roadhold-layout-reload-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* good = R"({"widgets": [{"name": "Box", "component": "Panel", "children": [
        {"name": "bGo", "sprite": "b", "label": "GO", "button": "Panel.PressButtonGo"}]}]})";
    // Three ways an edit can be bad: text that is not complete JSON, a handler the component
    // lacks, and a button whose component is placed nowhere in the file.
    const struct {
        const char* name;
        std::string text;
    } edits[] = {
        {"garbage", "{\"widgets\": [{\"name\""},
        {"missing handler", R"({"widgets": [{"name": "Box", "component": "Panel", "children": [
            {"name": "bGo", "sprite": "b", "button": "Panel.PressButtonGone"}]}]})"},
        {"missing component", R"({"widgets": [{"name": "bGo", "sprite": "b", "button": "Panel.PressButtonGo"}]})"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        // The good text is written again in every round because the round before left its bad edit
        // in the file.
        std::ofstream(folder / "screen.json") << good;
        engine::LogCapture log;
        // One engine, as the window's: it rebuilds the screen by loading the scene again.
        engine::Engine e;
        // Points this engine at the temporary folder, so "screen.json" is read from there and not
        // from the shipped layouts.
        screens::SetLayoutFolder(e, folder);
        // Builds the screen as a scene load would and reports whether it works: one click on the
        // button must reach a newly placed Panel. Everything is looked up anew, since each build
        // makes its own canvas and component.
        auto build = [&]() {
            e.BeginBuild();
            engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
            engine::ui::LayoutBindings bindings;
            Panel* placed = nullptr;
            bindings.Place<Panel>([&](Panel& p) { placed = &p; });
            const bool built = screens::LoadLayout(e, canvas, "screen.json", bindings);
            e.EndBuild();
            engine::SceneObject* box = canvas.FindChild("Box");
            engine::SceneObject* go = box ? box->FindChild("bGo") : nullptr;
            const bool pressed =
                go && go->GetComponent<engine::Button>() && go->GetComponent<engine::Button>()->Click();
            // A single child on the canvas means that the refused layout left no half-built
            // widgets beside the good ones.
            return built && canvas.children().size() == 1 && pressed && placed && placed->pressed == 1;
        };
        EXPECT_TRUE(build());
        std::ofstream(folder / "screen.json") << edit.text;
        // LoadLayout still succeeds with the bad edit on disk, because it builds the last good
        // layout in its place. Without the good build before it there would be nothing to fall
        // back on.
        EXPECT_TRUE(build());
        EXPECT_TRUE(log.Contains("screen.json")) << edit.name;
        EXPECT_TRUE(log.Contains("(screen.json refused; the last good layout stays)"));
    }
    std::filesystem::remove_all(folder);
}

TEST(Layout, EveryShippedLayoutNamesOnlyFieldsAndHandlersTheScreensHave) {
    std::string error;
    // Run on the real layout folder, this catches a field or handler renamed in the code but not
    // in a layout file, and the failure prints the error line.
    EXPECT_TRUE(screens::CheckLayouts(std::filesystem::path(ROADHOLD_CONTENT_DIR) / "layouts", error)) << error;
}

}  // namespace

namespace {

// The window rebuilds a screen when one of the files it read changes, and only then.
TEST(Layout, AWatchedFileReportsEachChangeOnce) {
    const testsupport::TempFolder folder("roadhold-layout");
    const std::filesystem::path file = folder.path / "watched.json";
    std::ofstream(file) << R"({"widgets": []})";
    // The watch is shared by the whole process, so files read by earlier tests are forgotten
    // before this one starts counting changes.
    engine::ui::LayoutWatch::Clear();
    engine::ui::LayoutFile layout;
    std::string error;
    // Reading the file is what puts it under watch; there is no separate call to register it.
    ASSERT_TRUE(engine::ui::ReadLayout(file.string(), layout, error)) << error;
    EXPECT_FALSE(engine::ui::LayoutWatch::Changed());
    // The file's time is moved two seconds on instead of rewriting the text. A rewrite right after
    // the first could get the same timestamp on a file system with coarse times and go unnoticed.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    EXPECT_TRUE(engine::ui::LayoutWatch::Changed());
    // Asking uses the change up: the second call answers false until the file changes again, so
    // one edit leads to one rebuild.
    EXPECT_FALSE(engine::ui::LayoutWatch::Changed());
    engine::ui::LayoutWatch::Clear();
}

}  // namespace
