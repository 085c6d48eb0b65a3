// The demo bot's finger: it presses a button only where the button is on top, and finds such a
// point when something covers part of it.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/tap_point.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/widgets.h"

using namespace engine;
using app::TapPointOf;

namespace {

// A 540x960 screen (scale 0.5) with a 400x200 button at the centre.
struct Scene {
    Engine e;
    SceneObject* canvas = nullptr;
    SceneObject* button = nullptr;

    Scene() {
        e.SetScreen({540, 960});
        canvas = &ui::MakeCanvas(e);
        button = &ui::MakeButton(e, *canvas, "button", ui::Centered({0, 0}, {400, 200}), "iButton");
        button->GetComponent<Button>()->Bind("Test.Press", [] {});
    }
    void Cover(glm::vec2 centre, glm::vec2 size) {
        ui::MakeImage(e, *canvas, "cover", ui::Centered(centre, size), "", {0, 0, 0, 0.5f});
    }
    // Canvas units from the centre to screen pixels.
    static glm::vec2 Px(float x, float y) { return glm::vec2(540 + x, 960 + y) * 0.5f; }
};

// The first of the tried points where a press reaches the button, each hit-tested.
std::optional<glm::vec2> EveryPointTested(Engine& e, const Button& b) {
    for (glm::vec2 p : {Scene::Px(0, 0), Scene::Px(-80, 0), Scene::Px(80, 0), Scene::Px(0, -40), Scene::Px(0, 40)})
        if (ButtonAt(e, p) == &b) return p;
    return std::nullopt;
}

}  // namespace

TEST(TapPoint, IsWhereThePressReachesTheButton) {
    struct Row {
        const char* name;
        std::vector<std::pair<glm::vec2, glm::vec2>> covers;  // centre and size, canvas units
        std::optional<glm::vec2> expected;
    };
    const Row rows[] = {
        {"nothing over it", {}, Scene::Px(0, 0)},
        {"a badge over the middle", {{{0, 0}, {60, 60}}}, Scene::Px(-80, 0)},
        {"a lock over all of it", {{{0, 0}, {420, 220}}}, std::nullopt},
        {"a lock of its very size", {{{0, 0}, {400, 200}}}, std::nullopt},
        // The cover's right edge runs through the right-hand point: a press there hits the cover.
        {"a cover up to the right point", {{{-60, 0}, {280, 200}}}, std::nullopt},
        {"a cover just short of it", {{{-61, 0}, {278, 200}}}, Scene::Px(80, 0)},
        {"covers at the middle and the left", {{{0, 0}, {60, 60}}, {{-80, 0}, {30, 30}}}, Scene::Px(80, 0)},
        {"a band over the middle row", {{{0, 0}, {420, 60}}}, Scene::Px(0, -40)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        for (const auto& [centre, size] : row.covers) s.Cover(centre, size);
        const Button& b = *s.button->GetComponent<Button>();
        const std::optional<glm::vec2> p = TapPointOf(s.e, b);
        EXPECT_EQ(p, row.expected);
        EXPECT_EQ(p, EveryPointTested(s.e, b));
    }
}

TEST(TapPoint, NoneForAButtonThatCannotBePressed) {
    Scene hidden;
    hidden.button->SetActive(false);
    EXPECT_EQ(TapPointOf(hidden.e, *hidden.button->GetComponent<Button>()), std::nullopt);
    Scene off;
    off.button->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(TapPointOf(off.e, *off.button->GetComponent<Button>()), std::nullopt);
}
