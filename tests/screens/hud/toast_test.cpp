// The notice: it holds for a second, rises while it fades, in unscaled time, and a new notice
// starts over.
#include "hud_fixture.h"
#include "platform/core/state_report.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

class ToastTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        BuildHud();
        Run(kFrame);
    }
    float Alpha() const { return screens::ToastManager::Report(e_)["alpha"].get<float>(); }
    float Y() const { return screens::ToastManager::Report(e_)["y"].get<float>(); }
    // Where the layout placed the notice, and where it ends its rise.
    float start = 0.0f, end = 0.0f;
    void ReadLayout() {
        start = Y();
        end = start + screens::ToastManager::kRise;
    }
};

TEST_F(ToastTest, ANoticeHoldsThenRisesAndFades) {
    ReadLayout();
    screens::ToastManager::Instance().ShowToast("Not Enough Money!");
    EXPECT_EQ(Toast(), "Not Enough Money!");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Y(), start);
    Run(0.9f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Y(), start);
    Run(0.3f);
    EXPECT_GT(Y(), start);
    EXPECT_LT(Y(), end);
    EXPECT_LT(Alpha(), 1.0f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(Y(), end);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    // Still shown, only transparent; and its text keeps the background's colour.
    screens::ToastManager& toast = screens::ToastManager::Instance();
    EXPECT_TRUE(toast.m_Background->object().activeInHierarchy());
    EXPECT_EQ(glm::vec3(toast.m_Text->color), glm::vec3(toast.m_Background->color));
}

TEST_F(ToastTest, ANewNoticeReplacesAMovingOne) {
    ReadLayout();
    screens::ToastManager::Instance().ShowToast("first");
    Run(1.2f);
    ASSERT_LT(Alpha(), 1.0f);
    screens::ToastManager::Instance().ShowToast("second");
    EXPECT_EQ(Toast(), "second");
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Y(), start);
    Run(0.5f);  // the first notice's tweens would have finished by now
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Y(), start);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(ToastTest, NoticesMoveWhileTheGameIsPaused) {
    ReadLayout();
    e_.SetTimeScale(0.0f);
    screens::ToastManager::Instance().ShowToast("Ads is not available!");
    Run(1.5f);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Y(), end);
}

// The notice stands where its layout puts it (clear of that screen's counters), however the
// layout places it, and every later notice starts there again.
TEST_F(ToastTest, ANoticeStandsWhereTheLayoutPutsIt) {
    screens::ToastManager& toast = screens::ToastManager::Instance();
    auto* rect = toast.m_Background->object().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_LT(Y(), -400.0f);  // the HUD's, under the alert line
    rect->SetAnchoredPosition({0.0f, -340.0f});
    toast.ShowToast("first");
    EXPECT_FLOAT_EQ(Y(), -340.0f);
    Run(1.5f);
    EXPECT_FLOAT_EQ(Y(), -340.0f + screens::ToastManager::kRise);
    toast.ShowToast("second");
    EXPECT_FLOAT_EQ(Y(), -340.0f);
}

TEST_F(ToastTest, AFadedNoticeLetsTapsThrough) {
    screens::ToastManager& toast = screens::ToastManager::Instance();
    EXPECT_FALSE(toast.m_Background->raycastTarget);
    EXPECT_FALSE(toast.m_Text->raycastTarget);
}

// Every engine of a run reports its own notice, not only the first one that showed one.
TEST_F(ToastTest, ASecondEngineReportsItsNoticeToo) {
    EXPECT_FALSE(engine::StateReport::Get(e_).Read("toast").is_null());
    engine::Engine other;
    engine::SceneObject& background = other.CreateObject("Background");
    background.AddComponent<engine::RectTransform>();
    engine::Image& image = background.AddComponent<engine::Image>();
    other.CreateObject("Toast").AddComponent<screens::ToastManager>().m_Background = engine::Ref<engine::Image>(image);
    other.Tick(kFrame);
    EXPECT_FALSE(engine::StateReport::Get(other).Read("toast").is_null());
}
