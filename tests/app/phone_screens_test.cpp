// Every screen on a phone with a notch and a home indicator: the top bars stay clear of the
// banner and of the system's edges, every text and button keeps to the safe area, and every button
// that can be pressed takes a finger's width (44 CSS px) around its centre.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "headless_game.h"
#include "platform/core/engine.h"
#include "platform/device/screen_insets.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "screens/fix_ui_banner.h"

namespace {

// A phone's notch and home indicator. [Units: CSS px]
constexpr float kNotch = 47.0f;
constexpr float kHomeIndicator = 34.0f;

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

class Phone : public apptest::HeadlessGame {
public:
    Phone(int width, int height, float pixelRatio) : HeadlessGame(width, height) {
        if (!ok()) return;
        engine::TouchTargets::Of(engine()).pixelRatio = pixelRatio;
        engine::SetSafeArea(engine(), 0.0f, kNotch * pixelRatio, 0.0f, kHomeIndicator * pixelRatio);
    }

    // Nothing under the top bars is under the banner or outside the system's edges.
    void CheckBars(const std::string& where) {
        SCOPED_TRACE(where);
        const engine::ScreenSize screen = engine().screen();
        const engine::ScreenInsets& insets = engine::ScreenInsets::Of(engine());
        const std::optional<engine::BannerRect> b = engine::MediationSdk::Get(engine()).BannerRectOn(screen);
        ASSERT_TRUE(b.has_value());
        const engine::Rect banner{{b->x, b->y}, {b->width, b->height}};
        EXPECT_NEAR(banner.max().y, static_cast<float>(screen.height) - insets.top, 0.01f) << "below the notch";
        int checked = 0;
        for (screens::FixUIBanner* bar : engine().FindObjectsOfType<screens::FixUIBanner>())
            Walk(bar->object(), [&](const engine::SceneObject& o, const engine::Rect& r) {
                ++checked;
                EXPECT_FALSE(Overlap(r, banner)) << o.name() << " under the banner";
                EXPECT_LE(r.max().y, static_cast<float>(screen.height) - insets.top + 0.01f) << o.name();
                EXPECT_GE(r.min.y, insets.bottom - 0.01f) << o.name();
            });
        EXPECT_GT(checked, 4);
    }

    // Every text and button on screen (panels and backdrops over the whole screen aside) lies
    // inside the safe area and off the banner.
    void CheckPlacement(const std::string& where) {
        SCOPED_TRACE(where);
        const engine::ScreenSize screen = engine().screen();
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        const engine::ScreenInsets& insets = engine::ScreenInsets::Of(engine());
        const std::optional<engine::BannerRect> b = engine::MediationSdk::Get(engine()).BannerRectOn(screen);
        const engine::Rect banner = b ? engine::Rect{{b->x, b->y}, {b->width, b->height}} : engine::Rect{};
        auto check = [&](const engine::SceneObject& o) {
            const auto* rt = o.GetComponent<engine::RectTransform>();
            if (!rt || !o.activeInHierarchy()) return;
            const engine::Rect r = rt->screenRect();
            if (r.size.x <= 0.0f || r.size.y <= 0.0f || (r.size.x >= w * 0.95f && r.size.y >= h * 0.5f)) return;
            constexpr float kTol = 0.5f;
            EXPECT_FALSE(b && Overlap(r, banner)) << o.name() << " under the banner";
            EXPECT_TRUE(r.min.y >= insets.bottom - kTol && r.max().y <= h - insets.top + kTol && r.min.x >= -kTol &&
                        r.max().x <= w + kTol)
                << o.name() << " [" << r.min.x << ", " << r.min.y << ", " << r.size.x << ", " << r.size.y
                << "] outside the safe area";
        };
        for (const engine::Text* t : engine().FindObjectsOfType<engine::Text>())
            if (!t->text.empty()) check(t->object());
        for (const engine::Button* button : engine().FindObjectsOfType<engine::Button>()) check(button->object());
    }

    // Each button a finger can reach at its centre is reached 21.5 CSS px from it each way, but
    // where another button is drawn.
    void CheckTouchSizes(const std::string& where) {
        SCOPED_TRACE(where);
        const float reach = 21.5f * engine::TouchTargets::Of(engine()).pixelRatio;
        int reachable = 0;
        const auto buttons = engine().FindObjectsOfType<engine::Button>();
        for (engine::Button* b : buttons) {
            const auto* rt = b->GetComponent<engine::RectTransform>();
            if (!rt || !b->object().activeInHierarchy() || !b->IsClickable()) continue;
            const engine::Rect r = rt->screenRect();
            if (engine::ButtonAt(engine(), r.center()) != b) continue;
            ++reachable;
            for (glm::vec2 d : {glm::vec2(reach, 0), glm::vec2(-reach, 0), glm::vec2(0, reach), glm::vec2(0, -reach)}) {
                const glm::vec2 p = r.center() + d;
                bool neighbour = false;
                for (engine::Button* other : buttons) {
                    const auto* ort = other->GetComponent<engine::RectTransform>();
                    neighbour = neighbour || (other != b && ort && other->object().activeInHierarchy() &&
                                              ort->screenRect().Contains(p));
                }
                if (neighbour) continue;
                EXPECT_EQ(engine::ButtonAt(engine(), p), b) << b->object().name() << " (" << r.size.x << "x" << r.size.y
                                                            << " px) missed at offset " << d.x << "," << d.y;
            }
        }
        EXPECT_GT(reachable, 0);
    }

private:
    static void Walk(const engine::SceneObject& o,
                     const std::function<void(const engine::SceneObject&, const engine::Rect&)>& visit) {
        if (!o.activeInHierarchy()) return;
        if (const auto* rt = o.GetComponent<engine::RectTransform>()) {
            const engine::Rect r = rt->screenRect();
            if (r.size.x > 0.0f && r.size.y > 0.0f) visit(o, r);
        }
        for (const engine::SceneObject* child : o.children()) Walk(*child, visit);
    }
};

struct Size {
    int width, height;
    float pixelRatio;
};

// The phones of the browser tests (CSS px), one at its device pixels, and a tablet.
const Size kSizes[] = {{360, 640, 1}, {390, 844, 1}, {1170, 2532, 3}, {412, 915, 1}, {430, 932, 1}, {768, 1024, 1}};

std::string Name(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "@" + std::to_string(s.pixelRatio);
}

}  // namespace

TEST(PhoneScreens, TopBarsKeepClearOfTheBannerAndTheNotch) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(Name(size));
        Phone phone(size.width, size.height, size.pixelRatio);
        ASSERT_TRUE(phone.ok());
        ASSERT_TRUE(phone.Scene("MainHome"));
        phone.Run(0.5);
        phone.CheckBars("home");
        phone.engine().LoadScene("Level_1");
        ASSERT_TRUE(phone.Scene("Level_1"));
        phone.Run(1);
        phone.CheckBars("battle");
    }
}

TEST(PhoneScreens, EveryButtonTakesAFingerAndEveryWidgetKeepsToTheSafeArea) {
    for (const Size& size : {kSizes[1], kSizes[2]}) {
        SCOPED_TRACE(Name(size));
        Phone phone(size.width, size.height, size.pixelRatio);
        ASSERT_TRUE(phone.ok());
        apptest::WalkEveryScreen(phone, [&](const std::string& where) {
            phone.CheckTouchSizes(where);
            phone.CheckPlacement(where);
        });
    }
}
