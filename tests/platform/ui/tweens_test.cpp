/*
 * Checks tweens by stepping the engine in fixed 1/60 s frames and comparing position and alpha
 * with values worked out by hand. The fixture builds a notice, an image with a text child, and can
 * start the pair of tweens that make it rise and fade. The tests stop the clock, cancel, restart
 * or destroy the target part way. Expected values depend on how many frames have run, so changing
 * a delay or duration means changing the frame counts too.
 */
#include <gtest/gtest.h>

#include "part.h"

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/internal/canvas_group.h"
#include "platform/ui/tweens.h"
#include "platform/ui/widgets.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A notice: a background image holding a text, at anchored y -116.
struct Notice : testing::Test {
    Engine e;
    SceneObject* toast = nullptr;
    RectTransform* rect = nullptr;
    Image* background = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        SceneObject& canvas = ui::MakeCanvas(e);
        toast = &ui::MakeImage(e, canvas, "toast", ui::Centered({0, -116}, {800, 120}), "toastBg");
        ui::MakeText(e, *toast, "text", ui::Stretch(), "Comming Soon!");
        rect = toast->GetComponent<RectTransform>();
        background = toast->GetComponent<Image>();
        label = toast->FindChild("text")->GetComponent<Text>();
    }
    void Run(float seconds) {
        // Rounds rather than truncates: a quotient such as 57 * kFrame / kFrame could come out a
        // hair under 57 and lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) e.Tick(kFrame);
    }
    float y() const { return rect->anchoredPosition().y; }
    // The toast's own tweens: rise and fade after a 1 s wait in unscaled time.
    void Show(int* completed = nullptr) {
        Tweens& tweens = Tweens::Of(e);
        tweens.MoveAnchoredY(*rect, -54, {.duration = 0.36f, .delay = 1.0f, .ease = Ease::OutQuad, .unscaled = true});
        // Only the fade carries the callback, so one finished notice counts once although two
        // tweens end. The counter is held by pointer and must outlive the tween.
        tweens.Fade(
            *rect, 0,
            {.duration = 0.36f, .delay = 1.0f, .ease = Ease::InQuad, .unscaled = true, .onComplete = [completed] {
                 if (completed) ++*completed;
             }});
    }
};

}  // namespace

TEST(Ease, CurvesMeetTheirEndsAndShapeTheMiddle) {
    struct Row {
        Ease ease;
        float quarter, half;
    };
    // InQuad is t * t and OutQuad is 1 - (1 - t) * (1 - t), so at a quarter they give 0.0625 and
    // 0.4375.
    const Row rows[] = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        EXPECT_FLOAT_EQ(Evaluate(row.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(row.ease, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(row.ease, 0.25f), row.quarter);
        EXPECT_FLOAT_EQ(Evaluate(row.ease, 0.5f), row.half);
    }
    // InOutQuad follows 2 * t * t up to the half and 1 - 2 * (1 - t) * (1 - t) after it; this
    // samples the second piece: 1 - 2 * 0.0625.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.75f), 0.875f);
}

TEST_F(Notice, AnUnscaledTweenWaitsItsDelayThenRunsWhileTimeIsStopped) {
    e.SetTimeScale(0.0f);
    int completed = 0;
    Show(&completed);
    Run(57 * kFrame);
    EXPECT_FLOAT_EQ(y(), -116.0f);
    EXPECT_FLOAT_EQ(background->alpha(), 1.0f);
    Run(17 * kFrame);  // 74 frames in all: 0.2333 s into the 0.36 s run
    // t is 0.2333 / 0.36, about 0.648, which puts y near -61.7 and alpha near 0.58.
    const float t = (74.0f / 60.0f - 1.0f) / 0.36f;
    EXPECT_NEAR(y(), -116.0f + 62.0f * (1.0f - (1.0f - t) * (1.0f - t)), 0.05f);
    EXPECT_NEAR(background->alpha(), 1.0f - t * t, 0.002f);
    EXPECT_FLOAT_EQ(label->alpha(), background->alpha());
    Run(0.2f);
    EXPECT_FLOAT_EQ(y(), -54.0f);
    EXPECT_FLOAT_EQ(background->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(label->alpha(), 0.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tweens::Of(e).IsTweening(*rect));
    EXPECT_TRUE(toast->activeSelf());
}

TEST_F(Notice, AScaledTweenStandsStillWhileTimeIsStopped) {
    e.SetTimeScale(0.0f);
    Tweens::Of(e).MoveAnchoredY(*rect, 0, {.duration = 0.5f});
    Run(2.0f);
    EXPECT_FLOAT_EQ(y(), -116.0f);
    e.SetTimeScale(1.0f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(y(), 0.0f);
}

TEST_F(Notice, CancellingStopsEveryTweenOfTheRectangleWithoutCallbacks) {
    int completed = 0;
    Show(&completed);
    SceneObject& other = ui::MakePanel(e, *toast->parent(), "other");
    RectTransform& otherRect = Part<RectTransform>(other);
    Tweens::Of(e).MoveAnchoredY(otherRect, 300, {.duration = 1.0f});
    Run(1.2f);
    float stoppedAt = y();
    EXPECT_GT(stoppedAt, -116.0f);
    // Cancel counts both the move and the fade. Values stay where the tweens left them, here y
    // near -66, and no callback fires.
    EXPECT_EQ(Tweens::Of(e).Cancel(*rect), 2);
    Run(1.0f);
    EXPECT_FLOAT_EQ(y(), stoppedAt);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(otherRect.anchoredPosition().y, 300.0f);  // another rectangle's tween ran on
}

TEST_F(Notice, ANewNoticeRestartsFromItsOwnWait) {
    Show();
    Run(0.5f);
    // What showing a second notice does: cancel, reset colour and position, tween again.
    Tweens::Of(e).Cancel(*rect);
    background->SetAlpha(1.0f);
    label->SetAlpha(1.0f);
    rect->SetAnchoredY(-116);
    Show();
    Run(0.9f);  // the first notice's tweens would have begun by now
    EXPECT_FLOAT_EQ(y(), -116.0f);
    EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(y(), -54.0f);
    EXPECT_FLOAT_EQ(label->alpha(), 0.0f);
}

TEST_F(Notice, FadingARectangleWithAGroupFadesTheGroupOnly) {
    CanvasGroup& group = toast->AddComponent<CanvasGroup>();
    Tweens::Of(e).Fade(*rect, 0.2f, {.duration = 0.1f});
    Run(0.2f);
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);
    // The label keeps its own alpha; the fade reaches it through GroupAlpha, which takes in the
    // group on its parent.
    EXPECT_FLOAT_EQ(label->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(GroupAlpha(label->object()), 0.2f);
}

TEST_F(Notice, ATweenOfADestroyedRectangleIsDropped) {
    Tweens::Of(e).MoveAnchoredY(*rect, 0, {.duration = 1.0f});
    e.Destroy(toast);
    Run(0.1f);
    // Only 0.1 s of a 1 s tween has passed, so it cannot have finished on its own. By now rect
    // must not be dereferenced.
    EXPECT_EQ(Tweens::Of(e).running(), 0u);
}
