// Every screen on a phone with a notch and a home indicator: the top bars stay clear of the
// banner and of the system's edges, every text, picture and button (and where a finger hits each
// button) keeps to the safe area, every button that can be pressed takes a finger's width (44 CSS
// px) around its centre, the full-screen ad's close button is hit where it is drawn below the
// notch, and the tap effect's dead band is the band of the buttons it sits over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "headless_game.h"
#include "platform/core/engine.h"
#include "platform/device/screen_insets.h"
#include "platform/pool/pools.h"
#include "platform/render/ad_overlay.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "screens/fix_ui_banner.h"
#include "screens/toast_manager.h"
#include "screens/ui_home_manager.h"
#include "screens/ui_in_game_manager.h"

namespace {

// A phone's notch and home indicator. [Units: CSS px]
constexpr float kNotch = 47.0f;
constexpr float kHomeIndicator = 34.0f;

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

std::string Describe(const engine::Rect& r) {
    return "[" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ", " + std::to_string(r.size.x) + ", " +
           std::to_string(r.size.y) + "]";
}

// Inside the screen less its insets, give or take layout rounding.
bool InSafeArea(const engine::Rect& r, engine::ScreenSize screen, const engine::ScreenInsets& insets) {
    constexpr float kTol = 0.5f;  // [Units: screen pixels]
    return r.min.y >= insets.bottom - kTol && r.max().y <= static_cast<float>(screen.height) - insets.top + kTol &&
           r.min.x >= insets.left - kTol && r.max().x <= static_cast<float>(screen.width) - insets.right + kTol;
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

    // Every text, picture and button on screen (panels and backdrops over the whole screen aside),
    // and the rectangle a finger hits of each button, lies inside the safe area and off the banner.
    void CheckPlacement(const std::string& where) {
        SCOPED_TRACE(where);
        const engine::ScreenSize screen = engine().screen();
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        const engine::ScreenInsets& insets = engine::ScreenInsets::Of(engine());
        const std::optional<engine::BannerRect> b = engine::MediationSdk::Get(engine()).BannerRectOn(screen);
        const engine::Rect banner = b ? engine::Rect{{b->x, b->y}, {b->width, b->height}} : engine::Rect{};
        auto check = [&](const engine::SceneObject& o, const engine::Rect& r, const char* what) {
            if (r.size.x <= 0.0f || r.size.y <= 0.0f || (r.size.x >= w * 0.95f && r.size.y >= h * 0.5f)) return;
            EXPECT_FALSE(b && Overlap(r, banner)) << o.name() << what << " under the banner";
            EXPECT_TRUE(InSafeArea(r, screen, insets))
                << o.name() << what << " " << Describe(r) << " outside the safe area";
        };
        auto shown = [](const engine::Component& c) -> const engine::RectTransform* {
            return c.object().activeInHierarchy() ? c.GetComponent<engine::RectTransform>() : nullptr;
        };
        for (const engine::Text* t : engine().FindObjectsOfType<engine::Text>())
            if (const auto* rt = shown(*t); rt && !t->text.empty()) check(t->object(), rt->screenRect(), "");
        // Pictures too: the tutorials' hands, the coins, the locks.
        for (const engine::Image* image : engine().FindObjectsOfType<engine::Image>())
            if (const auto* rt = shown(*image); rt && image->enabled()) check(image->object(), rt->screenRect(), "");
        for (const engine::Button* button : engine().FindObjectsOfType<engine::Button>()) {
            const auto* rt = shown(*button);
            if (!rt) continue;
            check(button->object(), rt->screenRect(), "");
            if (button->IsClickable()) check(button->object(), *engine::TouchRect(*button), "'s touch rectangle");
        }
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

// `body` on a phone of each size, its home screen up.
void AtHomeOnEachPhone(const std::function<void(Phone&)>& body) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(Name(size));
        Phone phone(size.width, size.height, size.pixelRatio);
        ASSERT_TRUE(phone.ok());
        ASSERT_TRUE(phone.Scene("MainHome"));
        phone.Run(0.5);
        body(phone);
    }
}

}  // namespace

TEST(PhoneScreens, TopBarsKeepClearOfTheBannerAndTheNotch) {
    AtHomeOnEachPhone([](Phone& phone) {
        phone.CheckBars("home");
        phone.engine().LoadScene("Level_1");
        ASSERT_TRUE(phone.Scene("Level_1"));
        phone.Run(1);
        phone.CheckBars("battle");
    });
}

TEST(PhoneScreens, EveryButtonTakesAFingerAndEveryWidgetKeepsToTheSafeArea) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(Name(size));
        Phone phone(size.width, size.height, size.pixelRatio);
        ASSERT_TRUE(phone.ok());
        phone.Run(0.5);
        ASSERT_EQ(phone.engine().activeScene(), "Loading");
        phone.CheckPlacement("loading");
        apptest::WalkEveryScreen(phone, [&](const std::string& where) {
            phone.CheckTouchSizes(where);
            phone.CheckPlacement(where);
        });
    }
}

TEST(PhoneScreens, TheFullScreenAdsCloseButtonIsHitWhereItIsDrawnBelowTheNotch) {
    AtHomeOnEachPhone([](Phone& phone) {
        engine::MediationSdk& sdk = engine::MediationSdk::Get(phone.engine());
        const engine::ScreenSize screen = phone.engine().screen();
        sdk.ShowRewardedVideo("close_test");
        ASSERT_TRUE(phone.RunUntil([&] { return sdk.IsShowing(); }, 2));

        const engine::Rect close = engine::AdLayoutOf(sdk, screen).closeButton;
        EXPECT_TRUE(InSafeArea(close, screen, engine::ScreenInsets::Of(phone.engine()))) << Describe(close);
        EXPECT_GE(close.size.y, engine::TouchTargets::Of(phone.engine()).MinimumPixels());
        std::vector<engine::CanvasItem> items;
        engine::CollectAds(sdk, screen, items);
        int drawn = 0;
        for (const engine::CanvasItem& item : items)
            if (item.sprite.shape == engine::SpriteShape::Circle) {
                ++drawn;
                EXPECT_EQ(Describe(item.rect), Describe(close)) << "drawn elsewhere than it is hit";
            }
        EXPECT_EQ(drawn, 1);

        // Where the button sat on a screen without a notch is under the notch now: no close there.
        const glm::vec2 cornerOfTheScreen = engine::AdLayoutFor(screen, true).closeButton.center();
        EXPECT_TRUE(engine::AdPress(sdk, screen, cornerOfTheScreen));
        phone.Run(0.1);
        EXPECT_TRUE(sdk.IsShowing());
        EXPECT_TRUE(engine::AdPress(sdk, screen, close.center()));
        EXPECT_TRUE(phone.RunUntil([&] { return !sdk.IsShowing(); }, 1));
    });
}

TEST(PhoneScreens, TapsOverTheRoadShowTheirEffectDownToTheSupportButtonsAboveTheHomeIndicator) {
    AtHomeOnEachPhone([](Phone& phone) {
        phone.engine().LoadScene("Level_1");
        ASSERT_TRUE(phone.Scene("Level_1"));
        phone.Run(0.5);
        screens::UIInGameManager* hud = screens::UIInGameManager::Recorded();
        ASSERT_NE(hud, nullptr);
        float buttonsTop = 0.0f;
        for (const engine::Ref<engine::Image>* button : {&hud->iBCanon, &hud->iBAirCraft}) {
            ASSERT_TRUE(button->get());
            buttonsTop = std::max(buttonsTop, (*button)->GetComponent<engine::RectTransform>()->screenRect().max().y);
        }
        // On the buttons no effect; half a finger above them, over the road, one.
        const float x = static_cast<float>(phone.engine().screen().width) * 0.5f;
        engine::Pools& pools = engine::Pools::Get(phone.engine());
        const size_t before = pools.SpawnedCount(screens::UIInGameManager::kTouchFxPool);
        hud->spawnTouchFx({x, buttonsTop - 1.0f, 0.0f});
        EXPECT_EQ(pools.SpawnedCount(screens::UIInGameManager::kTouchFxPool), before) << "on the support buttons";
        hud->spawnTouchFx({x, buttonsTop + engine::TouchTargets::Of(phone.engine()).MinimumPixels() * 0.5f, 0.0f});
        EXPECT_EQ(pools.SpawnedCount(screens::UIInGameManager::kTouchFxPool), before + 1) << "over the road";
    });
}

// What the walk through the screens passes too quickly or never opens: a notice all the way up its
// rise, the +1000 gold offer, the first Play's hand, the alert line and the air strike's tutorial.
TEST(PhoneScreens, NoticesAllTheWayUpAndTheRarerPanelsKeepToTheSafeArea) {
    AtHomeOnEachPhone([](Phone& phone) {
        auto noticeRises = [&](const std::string& where) {
            screens::ToastManager::Instance(phone.engine()).ShowToast("Not enough gold!");
            constexpr double kStep = 0.2;  // [Units: s]
            for (double t = 0.0; t < screens::ToastManager::kHold + screens::ToastManager::kFade; t += kStep) {
                phone.CheckPlacement(where + ", a notice at " + std::to_string(t) + " s");
                phone.Run(kStep);
            }
        };
        auto opened = [&](const engine::ObjectRef& panel, const std::string& where) {
            ASSERT_TRUE(panel.get()) << where;
            panel.get()->SetActive(true);
            phone.Run(0.6);
            phone.CheckPlacement(where);
            panel.get()->SetActive(false);
        };
        noticeRises("home");
        const screens::UIHomeManager* home = screens::UIHomeManager::Recorded(phone.engine());
        ASSERT_NE(home, nullptr);
        opened(home->adsPanel, "the gold offer");
        opened(home->playTutorialPanel, "the first Play");
        phone.engine().LoadScene("Level_1");
        ASSERT_TRUE(phone.Scene("Level_1"));
        phone.Run(0.5);
        const screens::UIInGameManager* hud = screens::UIInGameManager::Recorded();
        ASSERT_NE(hud, nullptr);
        noticeRises("battle");
        opened(hud->iAlert, "under attack");
        opened(hud->pLv3Tutorial, "the air strike's tutorial");
    });
}
