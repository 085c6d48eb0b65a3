// A top bar keeps clear of the banner and of the notch, following what is shown; a bottom bar
// keeps clear of the home indicator. (The notch and the indicator by the anchoring, the banner by
// FixUIBanner.)
#include <gtest/gtest.h>

#include "ads/iron_source_manager.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/screen_insets.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "screens/fix_ui_banner.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Screen {
    engine::Engine e;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* top = nullptr;
    engine::SceneObject* bottom = nullptr;

    Screen(engine::ScreenSize size, bool banner, engine::ScreenInsets insets = {}, bool online = true) {
        e.SetScreen(size);
        engine::Device::Get(e).reachableOverride = online;
        engine::SetSafeArea(e, insets.left, insets.top, insets.right, insets.bottom);
        engine::MediationSdk& sdk = engine::MediationSdk::Get(e);
        sdk.SetSafeEdges(insets.top, insets.bottom);  // as the game's pump passes them on each frame
        engine::SafeEdges::Of(e) = {insets.top, insets.bottom};
        e.CreateObject("Ads").AddComponent<ads::IronSourceManager>();
        e.Tick(kFrame);  // the manager starts the network and asks for the banner
        sdk.Tick(kFrame);
        if (!banner) sdk.HideBanner();
        canvas = &engine::ui::MakeCanvas(e);
        top = &Bar("TopBar", 1.0f);
        bottom = &Bar("TabBar", 0.0f);
        e.Tick(kFrame);
    }
    engine::SceneObject& Bar(const char* name, float edge) {
        engine::ui::RectLayout layout;
        layout.anchorMin = {0.0f, edge};
        layout.anchorMax = {1.0f, edge};
        layout.pivot = {0.5f, edge};
        layout.size = {0.0f, 160.0f};
        engine::SceneObject& bar = engine::ui::MakeImage(e, *canvas, name, layout, "");
        bar.AddComponent<screens::FixUIBanner>();
        return bar;
    }
    float scale() { return canvas->GetComponent<engine::Canvas>()->scaleFactor(); }
    static float Y(const engine::SceneObject* o) { return o->localPosition().y; }
    // How far the bar's outer edge stands from its edge of the screen. [Units: screen pixels]
    float TopGap() {
        return top->GetComponent<engine::RectTransform>()->screenRect().max().y - static_cast<float>(e.screen().height);
    }
    float BottomGap() { return bottom->GetComponent<engine::RectTransform>()->screenRect().min.y; }
};

}  // namespace

TEST(FixUIBanner, MovesByWhatCoversItsEdgeOfTheScreen) {
    struct Case {
        const char* name;
        engine::ScreenSize screen;
        bool banner;
        bool online;
        engine::ScreenInsets insets;
        float topShift;     // [Units: screen pixels]
        float bottomShift;  // [Units: screen pixels]
    };
    const float phoneScale = 390.0f / 1080.0f;
    const Case cases[] = {
        {"short screen", {540, 720}, true, true, {}, -64.0f * 720 / 1920, 0.0f},
        {"tall screen", {1080, 1920}, true, true, {}, -106.0f, 0.0f},
        // The banner is drawn whether or not the device says it is online.
        {"offline, the banner still shown", {1080, 1920}, true, false, {}, -106.0f, 0.0f},
        {"no banner", {1080, 1920}, false, true, {}, 0.0f, 0.0f},
        {"a notch over the banner", {390, 844}, true, true, {0, 47, 0, 34}, -(47.0f + 106 * phoneScale), 34.0f},
        {"a notch alone", {390, 844}, false, true, {0, 47, 0, 34}, -47.0f, 34.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(c.screen, c.banner, c.insets, c.online);
        EXPECT_NEAR(s.TopGap(), c.topShift, 0.01f);
        EXPECT_NEAR(s.BottomGap(), c.bottomShift, 0.01f);
    }
}

TEST(FixUIBanner, FollowsTheBannerAndNeverMovesTwice) {
    Screen s({1080, 1920}, true);
    EXPECT_FLOAT_EQ(Screen::Y(s.top), -106.0f);
    engine::MediationSdk::Get(s.e).HideBanner();
    s.e.Tick(kFrame);
    EXPECT_FLOAT_EQ(Screen::Y(s.top), 0.0f);
    engine::MediationSdk::Get(s.e).DisplayBanner();
    s.e.Tick(kFrame);
    EXPECT_FLOAT_EQ(Screen::Y(s.top), -106.0f);
    // Hidden and shown again (a panel over it), it starts from where it was laid out.
    s.top->SetActive(false);
    EXPECT_FLOAT_EQ(Screen::Y(s.top), 0.0f);
    s.top->SetActive(true);
    s.e.Tick(kFrame);
    EXPECT_FLOAT_EQ(Screen::Y(s.top), -106.0f);
}
