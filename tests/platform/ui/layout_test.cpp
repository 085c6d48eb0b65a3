/*
 * Checks the layout arithmetic: how the canvas scale follows the screen, how anchors, pivot,
 * position and size give a rectangle, how the setters change it, and how a screen pixel maps back
 * into it. The expected numbers are worked out by hand for a 1080x1920 reference layout, with y
 * growing upwards from the bottom. Rectangles are in canvas units; only screenRect and the input
 * of the point mapping are in pixels. Layout is read straight after it is set, without running a
 * frame.
 */
#include <gtest/gtest.h>

#include "part.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/widgets.h"

using namespace engine;

namespace {

// Compares the axes separately so that a failure names the wrong one. Failures are reported at
// these lines, so callers with several rows add a SCOPED_TRACE to tell which row it was.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

TEST(Canvas, ScalesTheReferenceLayoutToPortraitScreens) {
    struct Row {
        ScreenSize screen;
        CanvasScaleMode mode;
        float scale;
        // In canvas units; a width of 0 means the size is not checked for that row.
        glm::vec2 size;
    };
    // Expand uses the smaller of the two ratios to the reference. For 1536x2048 these are 1.422
    // and 1.067, so the scale is 1.067 and the canvas is 1536 / 1.067 = 1440 wide and 1920 tall.
    // The match mode is expected to give the geometric mean of both ratios: for 1080x2340 the root
    // of 1 * 1.21875, about 1.104.
    const Row rows[] = {
        {{1080, 1920}, CanvasScaleMode::Expand, 1.0f, {1080, 1920}},
        {{540, 960}, CanvasScaleMode::Expand, 0.5f, {1080, 1920}},
        // 9:19.5: the full width stays, the canvas grows taller.
        {{1080, 2340}, CanvasScaleMode::Expand, 1.0f, {1080, 2340}},
        // A wider screen: the full height stays, the canvas grows wider.
        {{1536, 2048}, CanvasScaleMode::Expand, 2048.0f / 1920.0f, {1440, 1920}},
        {{1080, 2340}, CanvasScaleMode::MatchWidthOrHeight, std::sqrt(2340.0f / 1920.0f), {0, 0}},
    };
    for (const Row& row : rows) {
        Engine e;
        e.SetScreen(row.screen);
        SceneObject& root = ui::MakeCanvas(e);
        Canvas& canvas = Part<Canvas>(root);
        // Set after the canvas was made, so the scale must follow the mode and not be fixed at
        // creation.
        canvas.scaleMode = row.mode;
        SCOPED_TRACE(testing::Message() << row.screen.width << "x" << row.screen.height);
        EXPECT_NEAR(canvas.scaleFactor(), row.scale, 1e-4f);
        if (row.size.x > 0) ExpectNear(canvas.size(), row.size, 0.05f);
        // The canvas rectangle always covers the whole screen.
        Rect px = Part<RectTransform>(root).screenRect();
        ExpectNear(px.min, {0, 0});
        ExpectNear(px.size, {static_cast<float>(row.screen.width), static_cast<float>(row.screen.height)}, 0.05f);
    }
}

TEST(RectTransform, AnchorsPivotAndPositionPlaceTheRectangleInItsParent) {
    Engine e;
    e.SetScreen({1080, 2340});
    SceneObject& canvas = ui::MakeCanvas(e);
    // Pinned to the top centre, pivot at its own top: hangs 116 below the top edge.
    SceneObject& toast = ui::MakePanel(e, canvas, "toast",
                                       {.anchorMin = {0.5f, 1.0f},
                                        .anchorMax = {0.5f, 1.0f},
                                        .pivot = {0.5f, 1.0f},
                                        .position = {0, -116},
                                        .size = {800, 120}});
    Rect r = Part<RectTransform>(toast).rect();
    // The anchor is at (540, 2340). With the pivot at the middle of the top edge, the left side is
    // 540 - 400 = 140, the top is 2340 - 116 = 2224 and the bottom another 120 lower, at 2104.
    ExpectNear(r.min, {140, 2340 - 116 - 120});
    ExpectNear(r.size, {800, 120});

    // Stretched over the bottom half of the toast, 10 in from each side.
    SceneObject& bar = ui::MakePanel(e, toast, "bar", {.anchorMin = {0, 0}, .anchorMax = {1, 0.5f}, .size = {-20, 0}});
    Rect b = Part<RectTransform>(bar).rect();
    // With anchors apart, size is added to the span between them: 800 - 20 = 780 wide and half of
    // 120 plus 0 = 60 high. The centred pivot splits the -20, so the left side is 140 + 10 = 150.
    ExpectNear(b.min, {150, r.min.y});
    ExpectNear(b.size, {780, 60});

    // Moving the local position moves the anchored position by as much.
    glm::vec3 local = toast.localPosition();
    toast.SetLocalPosition(local + glm::vec3(0, -64, 0));
    // The start was -116, and 64 further down makes -180.
    ExpectNear(Part<RectTransform>(toast).anchoredPosition(), {0, -180});
}

TEST(RectTransform, SettingOneCornerOffsetKeepsTheOtherCorner) {
    Engine e;
    SceneObject& canvas = ui::MakeCanvas(e);
    SceneObject& shadow = ui::MakePanel(
        e, canvas, "shadow",
        {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0.5f}, .position = {30, 250}, .size = {-100, 200}});
    auto& rt = Part<RectTransform>(shadow);
    // The anchors span the bottom edge, so the width is 1080 - 100 = 980 around x 540 + 30 = 570.
    // The rectangle covers x 80 to 1060 and y 150 to 350.
    Rect before = rt.rect();
    // Moves only the bottom, from 150 to 0. For the top to stay at 350, both the size and the
    // anchored position have to change.
    rt.SetOffsetMin({rt.offsetMin().x, 0});
    Rect after = rt.rect();
    EXPECT_FLOAT_EQ(rt.offsetMin().y, 0.0f);
    ExpectNear(after.min, {before.min.x, 0});  // bottom on its anchor, left kept
    ExpectNear(after.max(), before.max());     // top-right corner unchanged

    // Offsets are measured from the anchors. Both anchors have y 0, so the top drops to 0 and the
    // height becomes zero, while the right side moves out to 1080.
    rt.SetOffsetMax({0, 0});
    ExpectNear(rt.rect().max(), {1080, 0});
    ExpectNear(rt.rect().min, {before.min.x, 0});
}

TEST(ScreenPointToLocalPoint, MapsPixelsIntoTheRectangleOnEveryScreen) {
    struct Row {
        ScreenSize screen;
        glm::vec2 pixel;
        glm::vec2 local;  // from the centre of a full-screen rectangle, in canvas units
    };
    // The local point is the pixel minus the screen centre, divided by the scale. On 540x960 the
    // scale is 0.5, so pixel (270, 140) gives (0, (140 - 480) / 0.5) = (0, -680). On 1080x2340 the
    // scale is 1 and pixel y 490 gives 490 - 1170 = -680.
    const Row rows[] = {
        {{1080, 1920}, {540, 960}, {0, 0}},      {{1080, 1920}, {0, 0}, {-540, -960}},
        {{1080, 1920}, {540, 280}, {0, -680}},   {{540, 960}, {270, 140}, {0, -680}},  // half the pixels, same layout
        {{540, 960}, {540, 960}, {540, 960}},    {{1080, 2340}, {540, 1170}, {0, 0}},
        {{1080, 2340}, {540, 490}, {0, -680}},  // 9:19.5: the bottom band is further down
        {{1080, 2340}, {1080, 0}, {540, -1170}},
    };
    for (const Row& row : rows) {
        Engine e;
        e.SetScreen(row.screen);
        SceneObject& canvas = ui::MakeCanvas(e);
        SceneObject& pool = ui::MakePanel(e, canvas, "touchPool");
        SceneObject& camObject = e.CreateObject("uiCamera");
        // Away from the origin on purpose: the result through a camera must match the one without,
        // so a camera offset leaking into it would show.
        camObject.SetPosition({3, 4, -10});
        Camera& camera = camObject.AddComponent<Camera>();
        const RectTransform& rt = Part<RectTransform>(pool);
        SCOPED_TRACE(testing::Message() << row.screen.width << "x" << row.screen.height << " at " << row.pixel.x << ","
                                        << row.pixel.y);
        auto overlay = ScreenPointToLocalPointInRectangle(rt, row.pixel, nullptr);
        auto viaCamera = ScreenPointToLocalPointInRectangle(rt, row.pixel, &camera);
        // Both results are optional and must hold a value before they are dereferenced below.
        ASSERT_TRUE(overlay && viaCamera);
        ExpectNear(*overlay, row.local);
        ExpectNear(*viaCamera, row.local, 0.05f);
    }
}

TEST(ScreenPointToLocalPoint, MeasuresFromTheRectanglesPivotAndNeedsACanvas) {
    Engine e;
    SceneObject& canvas = ui::MakeCanvas(e);
    SceneObject& corner = ui::MakePanel(
        e, canvas, "corner",
        {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .position = {100, 200}, .size = {50, 50}});
    auto p = ScreenPointToLocalPointInRectangle(Part<RectTransform>(corner), {110, 230}, nullptr);
    ASSERT_TRUE(p);
    // The pivot is the lower left corner at (100, 200), so (110, 230) is (10, 30) from it.
    // Measured from the centre it would be (-15, 5).
    ExpectNear(*p, {10, 30});

    SceneObject& loose = e.CreateObject("loose");
    auto& rt = loose.AddComponent<RectTransform>();
    // Without a canvas above it there is no scale to convert pixels with, so the result is empty,
    // not a zero point.
    EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rt, {10, 10}, nullptr));
}
