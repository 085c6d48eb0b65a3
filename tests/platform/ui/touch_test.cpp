// Phone touch: small buttons are hit across a finger's width, and a second finger never spoils
// the first finger's tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "part.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/widgets.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A 390x844 CSS px phone (canvas scale 390/1080) with two 110-unit buttons (about 40 px drawn)
// side by side, 20 units apart, and a big one under the point of the tests.
struct Phone {
    Engine e;
    SceneObject* canvas = nullptr;
    SceneObject* gold = nullptr;
    SceneObject* setting = nullptr;
    SceneObject* play = nullptr;
    std::vector<std::string> clicks;

    explicit Phone(float pixelRatio = 1.0f, bool topBar = false) {
        e.SetScreen({static_cast<int>(390 * pixelRatio), static_cast<int>(844 * pixelRatio)});
        TouchTargets::Of(e).pixelRatio = pixelRatio;
        canvas = &ui::MakeCanvas(e);
        // A bar drawn under the small buttons, itself a raycast target.
        if (topBar) ui::MakeImage(e, *canvas, "bar", ui::Centered({0, 500}, {1080, 200}), "");
        gold = &ui::MakeButton(e, *canvas, "gold", ui::Centered({-65, 500}, {110, 110}), "iButton");
        setting = &ui::MakeButton(e, *canvas, "setting", ui::Centered({65, 500}, {110, 110}), "iButton");
        play = &ui::MakeButton(e, *canvas, "play", ui::Centered({0, -300}, {600, 200}), "iButton", "PLAY");
        Part<Button>(*gold).Bind("Test.Gold", [this] { clicks.push_back("gold"); });
        Part<Button>(*setting).Bind("Test.Setting", [this] { clicks.push_back("setting"); });
        Part<Button>(*play).Bind("Test.Play", [this] { clicks.push_back("play"); });
    }
    float scale() const { return Part<Canvas>(*canvas).scaleFactor(); }
    // Canvas units from the centre to screen pixels.
    glm::vec2 Px(float x, float y) const {
        const glm::vec2 size = Part<Canvas>(*canvas).size();
        return (size * 0.5f + glm::vec2(x, y)) * scale();
    }
    float ratio() { return TouchTargets::Of(e).pixelRatio; }
    // `css` CSS pixels right of the setting button's right edge, at its height.
    glm::vec2 RightOfSetting(float css) { return Px(120, 500) + glm::vec2(css * ratio(), 0); }
    const char* Hit(glm::vec2 px) {
        const Button* b = ButtonAt(e, px);
        if (!b) return "none";
        for (SceneObject* o : {gold, setting, play})
            if (b == o->GetComponent<Button>()) return o->name().c_str();
        return "other";
    }
};

}  // namespace

TEST(TouchTargets, SmallButtonsAreHitAcrossAFingersWidth) {
    for (float ratio : {1.0f, 3.0f}) {
        SCOPED_TRACE("pixel ratio " + std::to_string(ratio));
        Phone phone(ratio);
        const float drawn = 110.0f * phone.scale() / ratio;  // [Units: CSS px]
        ASSERT_LT(drawn, 44.0f);
        const float reach = (44.0f - drawn) / 2.0f;  // beyond the picture on each side
        EXPECT_STREQ(phone.Hit(phone.RightOfSetting(reach - 0.5f)), "setting");
        EXPECT_STREQ(phone.Hit(phone.RightOfSetting(reach + 0.5f)), "none");
        // Above and below, too.
        const glm::vec2 top = phone.Px(65, 555) + glm::vec2(0, (reach - 0.5f) * ratio);
        EXPECT_STREQ(phone.Hit(top), "setting");
        EXPECT_STREQ(phone.Hit(top + glm::vec2(0, ratio)), "none");
        // Between the two, each keeps what is drawn of it; the gap goes to the nearer one.
        EXPECT_STREQ(phone.Hit(phone.Px(-12, 500)), "gold");
        EXPECT_STREQ(phone.Hit(phone.Px(12, 500)), "setting");
        // A big button is hit as drawn.
        EXPECT_STREQ(phone.Hit(phone.Px(302, -300)), "none");
    }
}

TEST(TouchTargets, AWidenedButtonNeverReachesOverWhatCoversIt) {
    struct Row {
        const char* name;
        bool topBar;
        void (*cover)(Phone&);
        const char* expected;  // just outside the setting button's picture
    };
    const Row rows[] = {
        {"nothing", false, [](Phone&) {}, "setting"},
        {"a bar drawn under it", true, [](Phone&) {}, "setting"},
        {"a popup's backdrop over it", true,
         [](Phone& p) {
             ui::MakeImage(p.e, *p.canvas, "backdrop", ui::Stretch(), "", {0, 0, 0, 0.6f});
         },
         "none"},
        {"not interactable", false, [](Phone& p) { Part<Button>(*p.setting).interactable = false; }, "none"},
        {"hidden", false, [](Phone& p) { p.setting->SetActive(false); }, "none"},
    };
    for (const Row& row : rows) {
        Phone phone(1.0f, row.topBar);
        row.cover(phone);
        EXPECT_STREQ(phone.Hit(phone.RightOfSetting(1.0f)), row.expected) << row.name;
    }
    // A lock drawn over a button keeps the press; a widened neighbour does not take it.
    Phone locked;
    ui::MakeImage(locked.e, *locked.setting, "lock", ui::Stretch(), "", {0, 0, 0, 0.8f});
    EXPECT_EQ(RaycastTargetAt(locked.e, locked.Px(58, 500))->name(), "lock");
    EXPECT_STREQ(locked.Hit(locked.Px(58, 500)), "none");
}

TEST(TouchTargets, APressJustOutsideThePictureClicks) {
    Phone phone;
    Input::Get(phone.e).QueueTap(phone.RightOfSetting(1.0f));
    phone.e.Tick(kFrame);
    phone.e.Tick(kFrame);
    EXPECT_EQ(phone.clicks, std::vector<std::string>{"setting"});
}

TEST(SecondFinger, NeverSpoilsTheFirstFingersTap) {
    struct Row {
        const char* name;
        // Frames of (action, canvas point, finger) after the first finger went down on Play.
        std::vector<std::vector<Input::Event>> frames;
        std::vector<std::string> clicks;
    };
    using A = Input::Action;
    Phone layout;
    const glm::vec2 play = layout.Px(0, -300), setting = layout.Px(65, 500), road = layout.Px(0, 0);
    const Row rows[] = {
        {"one finger", {{{A::Release, play, 0}}}, {"play"}},
        {"a second finger taps another button meanwhile",
         {{{A::Press, setting, 1}}, {{A::Release, setting, 1}}, {{A::Release, play, 0}}},
         {"play"}},
        {"a second finger lands and lifts with the first",
         {{{A::Press, road, 1}}, {{A::Release, play, 0}, {A::Release, road, 1}}},
         {"play"}},
        {"a second finger is still down when the first lifts",
         {{{A::Press, road, 1}}, {{A::Move, setting, 1}}, {{A::Release, play, 0}}, {{A::Release, setting, 1}}},
         {"play"}},
        {"the first finger slides off", {{{A::Move, road, 0}}, {{A::Release, road, 0}}}, {}},
    };
    for (const Row& row : rows) {
        Phone phone;
        Input& input = Input::Get(phone.e);
        input.Queue(A::Press, play, 0);
        phone.e.Tick(kFrame);
        for (const std::vector<Input::Event>& frame : row.frames) {
            for (const Input::Event& ev : frame) input.Queue(ev.action, ev.position, ev.finger);
            phone.e.Tick(kFrame);
            // The pointer stays with the first finger for as long as it is down.
            if (input.GetMouseButton()) {
                EXPECT_EQ(input.GetTouch(0).fingerId, 0) << row.name;
            }
        }
        phone.e.Tick(kFrame);
        EXPECT_EQ(phone.clicks, row.clicks) << row.name;
    }
}

TEST(SecondFinger, IsATouchOfItsOwn) {
    Engine e;
    Input& input = Input::Get(e);
    input.Queue(Input::Action::Press, {10, 10}, 7);
    e.Tick(kFrame);
    input.Queue(Input::Action::Press, {50, 50}, 8);
    input.Queue(Input::Action::Move, {60, 50}, 8);
    e.Tick(kFrame);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).fingerId, 8);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(1).position, glm::vec2(60, 50));
    EXPECT_FALSE(input.GetMouseButtonDown());
    EXPECT_EQ(input.mousePosition(), glm::vec2(10, 10));
    input.Queue(Input::Action::Release, {60, 50}, 8);
    e.Tick(kFrame);
    EXPECT_FALSE(input.GetMouseButtonUp());
    EXPECT_TRUE(input.GetMouseButton());
    input.Queue(Input::Action::Release, {12, 10}, 7);
    e.Tick(kFrame);
    EXPECT_TRUE(input.GetMouseButtonUp());
    EXPECT_EQ(input.mousePosition(), glm::vec2(12, 10));
    // With no finger down, the next finger drives.
    input.Queue(Input::Action::Press, {30, 30}, 9);
    e.Tick(kFrame);
    EXPECT_TRUE(input.GetMouseButtonDown());
    EXPECT_EQ(input.mousePosition(), glm::vec2(30, 30));
}
