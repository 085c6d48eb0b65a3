/*
 * Checks how a pointer press becomes a button click: which button a screen point hits, what must
 * hold between press and release, and how a bound handler is called by name. The shared scene puts
 * two overlapping buttons on a canvas and records their handler calls in a list. Input is queued
 * on the engine's Input and takes effect when the engine ticks, so tests queue, tick and then look
 * at the list or the UiSystem. The hit-test cases skip input and ask ButtonAt directly.
 */
#include <gtest/gtest.h>

#include "part.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/internal/canvas_group.h"
#include "platform/ui/tweens.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Home : Component {
    int plays = 0;
    void PressButtonPlay() { ++plays; }
};

// A 540x960 screen (scale 0.5) with two overlapping buttons: "back" at the centre and "front",
// a later sibling, over its right half.
struct TwoButtonScene {
    Engine e;
    SceneObject* canvas = nullptr;
    SceneObject* back = nullptr;
    SceneObject* front = nullptr;
    Home* home = nullptr;
    std::vector<std::string> clicks;

    // The handlers capture this, so a scene must stay where it was built: a copy or move would
    // leave them writing to the old object's list. Making front after back is what makes it the
    // later sibling.
    TwoButtonScene() {
        e.SetScreen({540, 960});
        canvas = &ui::MakeCanvas(e);
        back = &ui::MakeButton(e, *canvas, "back", ui::Centered({0, 0}, {400, 200}), "iButton", "Back");
        front = &ui::MakeButton(e, *canvas, "front", ui::Centered({200, 0}, {400, 200}), "iButton");
        home = &e.CreateObject("home").AddComponent<Home>();
        Part<Button>(*back).Bind("Test.Back", [this] { clicks.push_back("back"); });
        Part<Button>(*front).Bind("Test.Front", [this] { clicks.push_back("front"); });
    }
    // Canvas units from the centre to screen pixels of this 540x960 screen.
    static glm::vec2 Px(float x, float y) { return glm::vec2(540 + x, 960 + y) * 0.5f; }
    // Runs two frames so that both halves of the tap are done by the time the caller reads the
    // list.
    void Tap(glm::vec2 px) {
        Input::Get(e).QueueTap(px);
        e.Tick(kFrame);
        e.Tick(kFrame);
    }
};

// testing::Test is abstract until TEST_F supplies the body, so the scene is a plain struct of its
// own that a table test can also build once per row.
struct TwoButtons : testing::Test, TwoButtonScene {};

}  // namespace

TEST_F(TwoButtons, TheLaterSiblingIsHitWhereTheyOverlap) {
    EXPECT_EQ(ButtonAt(e, Px(-150, 0)), back->GetComponent<Button>());
    EXPECT_EQ(ButtonAt(e, Px(100, 0)), front->GetComponent<Button>());
    EXPECT_EQ(ButtonAt(e, Px(-150, 150)), nullptr);
    // A label is no raycast target: the button under it is hit.
    EXPECT_EQ(ButtonAt(e, Px(-190, 90)), back->GetComponent<Button>());
}

// Covers the overlap in different ways and asks which button is hit there. Being blocked differs
// from being absent: a hidden front button leaves the press to back, while one that is merely not
// interactable still swallows it and nothing is hit.
TEST(Hits, WhatCoversAButtonDecidesWhetherItIsHit) {
    using TwoButtons = TwoButtonScene;
    struct Row {
        const char* name;
        void (*cover)(TwoButtons&);
        const char* expected;  // the button hit at the overlap, or null
    };
    const Row rows[] = {
        {"front hidden", [](TwoButtons& f) { f.front->SetActive(false); }, "back"},
        {"front not interactable", [](TwoButtons& f) { Part<Button>(*f.front).interactable = false; }, nullptr},
        {"front's image lets the pointer through", [](TwoButtons& f) { Part<Image>(*f.front).raycastTarget = false; },
         "back"},
        {"a backdrop over both",
         [](TwoButtons& f) {
             ui::MakeImage(f.e, *f.canvas, "backdrop", ui::Stretch(), "", {0, 0, 0, 0.5f});
         },
         nullptr},
        // A lock drawn over a button takes the press itself, child of the button or not.
        {"a lock overlay as the front button's child",
         [](TwoButtons& f) {
             ui::MakeImage(f.e, *f.front, "lock", ui::Stretch(), "", {0, 0, 0, 0.8f});
         },
         nullptr},
        {"the lock overlay hidden",
         [](TwoButtons& f) { ui::MakeImage(f.e, *f.front, "lock", ui::Stretch(), "").SetActive(false); }, "front"},
        {"an icon inside the button that lets the pointer through",
         [](TwoButtons& f) {
             Part<Image>(ui::MakeImage(f.e, *f.front, "icon", ui::Stretch(), "")).raycastTarget = false;
         },
         "front"},
        {"a group that lets the pointer through",
         [](TwoButtons& f) { f.front->AddComponent<CanvasGroup>().blocksRaycasts = false; }, "back"},
        {"a group that is not interactable",
         [](TwoButtons& f) { f.canvas->AddComponent<CanvasGroup>().interactable = false; }, nullptr},
    };
    for (const Row& row : rows) {
        TwoButtons fresh;
        row.cover(fresh);
        // Px(100, 0) is pixel (320, 480). In canvas units x 100 lies inside both back (-200 to
        // 200) and front (0 to 400), so uncovered it would hit front.
        Button* hit = ButtonAt(fresh.e, TwoButtons::Px(100, 0));
        SCOPED_TRACE(row.name);
        if (!row.expected)
            EXPECT_EQ(hit, nullptr);
        else
            EXPECT_EQ(hit, fresh.e.FindByName(row.expected)->GetComponent<Button>());
    }
}

TEST_F(TwoButtons, PressAndReleaseOnTheSameButtonClicksOnce) {
    Tap(Px(100, 0));
    EXPECT_EQ(clicks, std::vector<std::string>{"front"});
    e.Tick(kFrame);
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TwoButtons, AHandlerMayStartATweenInTheMiddleOfTheFrame) {
    // Facilities registered after the UI, as the renderer and others are in the program.
    struct Later : System {};
    struct Latest : System {};
    e.AddSystem<Later>();
    e.AddSystem<Latest>();
    RectTransform& rect = Part<RectTransform>(*back);
    Part<Button>(*front).Bind("Test.Toast", [&] { Tweens::Of(e).MoveAnchoredY(rect, 50, {.duration = 0.1f}); });
    Tap(Px(100, 0));
    // The handler runs during Tap, and ten more frames give about 0.167 s, past the tween's 0.1 s,
    // so the end value must be reached.
    for (int i = 0; i < 10; ++i) e.Tick(kFrame);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 50.0f);
}

TEST_F(TwoButtons, ReleasingElsewhereOrOnAHiddenButtonDoesNotClick) {
    Input& input = Input::Get(e);
    UiSystem& ui = UiSystem::Of(e);
    input.Queue(Input::Action::Press, Px(100, 0));
    e.Tick(kFrame);
    EXPECT_TRUE(ui.PointerOverButton());
    EXPECT_TRUE(Part<Button>(*front).pressed());
    input.Queue(Input::Action::Release, Px(-150, 0));  // over the other button
    e.Tick(kFrame);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Part<Button>(*front).pressed());

    // Here the release is at the point of the press, but the button is hidden in between, which
    // alone must cancel the click.
    input.Queue(Input::Action::Press, Px(-150, 0));
    e.Tick(kFrame);
    back->SetActive(false);
    input.Queue(Input::Action::Release, Px(-150, 0));
    e.Tick(kFrame);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(TwoButtons, PointerOverButtonLastsFromPressThroughTheReleaseFrame) {
    UiSystem& ui = UiSystem::Of(e);
    Input& input = Input::Get(e);
    input.Queue(Input::Action::Press, Px(100, 0));
    e.Tick(kFrame);
    EXPECT_TRUE(ui.PointerOverButton());
    e.Tick(kFrame);
    EXPECT_TRUE(ui.PointerOverButton());
    input.Queue(Input::Action::Release, Px(100, 0));
    e.Tick(kFrame);
    // On the release frame the answer is still yes, so code that asks during that frame can tell
    // the release belonged to the UI; it clears one frame later.
    EXPECT_TRUE(ui.PointerOverButton());
    e.Tick(kFrame);
    EXPECT_FALSE(ui.PointerOverButton());

    // A tap on empty canvas is the battle's.
    input.QueueTap(Px(0, 400));
    e.Tick(kFrame);
    EXPECT_FALSE(ui.PointerOverButton());
}

TEST_F(TwoButtons, PressByNameClicksOnlyAClickableButton) {
    UiSystem& ui = UiSystem::Of(e);
    EXPECT_TRUE(ui.Press("Test.Front"));
    EXPECT_EQ(clicks, std::vector<std::string>{"front"});
    EXPECT_FALSE(ui.Press("Test.Nothing"));
    back->SetActive(false);
    EXPECT_FALSE(ui.Press("Test.Back"));
    back->SetActive(true);
    Part<Button>(*back).interactable = false;
    EXPECT_FALSE(ui.Press("Test.Back"));
    // Still the one click from the first press: the refused presses ran no handler.
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(TwoButtons, ABoundComponentIsCalledUntilItIsDestroyed) {
    LogCapture log;
    Button& b = Part<Button>(*back);
    b.Bind("UIHomeManager.PressButtonPlay", *home, &Home::PressButtonPlay);
    EXPECT_EQ(b.handlerName(), "UIHomeManager.PressButtonPlay");
    EXPECT_TRUE(UiSystem::Of(e).Press("UIHomeManager.PressButtonPlay"));
    EXPECT_EQ(home->plays, 1);

    // After this, home must not be used any more. One frame passes before the press, which then
    // has to fail and leave the handler's name in the log.
    e.Destroy(&home->object());
    e.Tick(kFrame);
    EXPECT_FALSE(UiSystem::Of(e).Press("UIHomeManager.PressButtonPlay"));
    EXPECT_TRUE(log.Contains("UIHomeManager.PressButtonPlay"));
}
