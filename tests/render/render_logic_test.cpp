// The renderer's decisions that need no graphics device: PNG bytes, window to screen points, the
// ads' layout and presses, what the canvas and the 3D walk hand to the device.
#include <gtest/gtest.h>
#include <zlib.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/canvas_draw.h"
#include "platform/render/internal/meshes.h"
#include "platform/render/model_pictures.h"
#include "platform/render/png_writer.h"
#include "platform/render/scene_draw.h"
#include "platform/render/window.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/internal/canvas_group.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/widgets.h"

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Checks the data the renderer prepares before a device is involved: encoded bytes, rectangles,
// triangles and ordered lists of things to draw. The canvas and scene tests build a few objects in
// a bare engine, let CollectCanvas or CollectScene fill a vector, and then check entries by index,
// so the order of the list is part of what they hold fixed. Canvas sizes are written for a
// 1080x1920 layout and expected at half that on the 540x960 screen. Read32 joins four bytes with
// the highest first, as PNG stores its numbers, and needs at + 3 to lie inside the vector.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(Png, ChunksCarryTheirCrcAndThePixelsComeBack) {
    const int w = 3, h = 2;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    // The 24 bytes run 0, 7, 14 up to 161 with no repeats, so a shifted or swapped byte cannot
    // pass unnoticed.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> png = engine::EncodePng(w, h, rgba);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    std::vector<uint8_t> idat;
    std::vector<std::string> types;
    // After the 8-byte signature each chunk is a length, a four-letter type, the data and a CRC.
    for (size_t at = 8; at < png.size();) {
        const uint32_t length = Read32(png, at);
        const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
        types.push_back(type);
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the size length + 4. The stored value follows the data, at + 8 + length.
        const uLong crc = crc32(0L, png.data() + at + 4, length + 4);
        EXPECT_EQ(crc, Read32(png, at + 8 + length)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(Read32(png, at + 8), 3u);
            EXPECT_EQ(Read32(png, at + 12), 2u);
        }
        // The format lets the pixel stream be split over several IDAT chunks, so their data is
        // joined before it is unpacked.
        if (type == "IDAT")
            idat.insert(idat.end(), png.begin() + static_cast<long>(at) + 8,
                        png.begin() + static_cast<long>(at + 8 + length));
        // The length counts the data alone; the other 12 bytes are the length field, the type and
        // the CRC.
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row has one filter byte ahead of its pixels: (3 * 4 + 1) * 2 = 26 bytes.
    std::vector<uint8_t> raw(static_cast<size_t>((w * 4 + 1) * h));
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    for (int y = 0; y < h; ++y) {
        // Filter 0 stores the bytes unchanged, which is why they can be compared with the source
        // directly. Row 1 has its filter byte at 13, and raw[14] must equal rgba[12].
        EXPECT_EQ(raw[static_cast<size_t>(y * (w * 4 + 1))], 0);  // filter byte
        for (int i = 0; i < w * 4; ++i)
            EXPECT_EQ(raw[static_cast<size_t>(y * (w * 4 + 1) + 1 + i)], rgba[static_cast<size_t>(y * w * 4 + i)]);
    }
}

TEST(Png, RefusesPixelsThatDoNotMatchTheSize) {
    // 2x2 pixels at four bytes each need 16 bytes, so 15 is one short. A refused picture comes
    // back as an empty vector.
    EXPECT_TRUE(engine::EncodePng(2, 2, std::vector<uint8_t>(15)).empty());
    EXPECT_TRUE(engine::EncodePng(0, 2, {}).empty());
    std::string error;
    // The pixels are right for 1x1 here, so it is the missing folder that makes the write fail,
    // and the error must name the path.
    EXPECT_FALSE(engine::WritePng("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4), error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(Png, FlipRowsTurnsTheImageOver) {
    std::vector<uint8_t> p = {1, 1, 2, 2, 3, 3};  // three rows of two one-byte pixels
    // The arguments after the pixels are width, height and bytes per pixel. Rows change places as
    // wholes; the order inside a row stays.
    engine::FlipRows(p, 2, 3, 1);
    EXPECT_EQ(p, (std::vector<uint8_t>{3, 3, 2, 2, 1, 1}));
}

TEST(Window, PointsTurnToScreenPixelsFromTheBottomLeft) {
    // Window points count down from the top and screen pixels up from the bottom, so y becomes 960
    // - y while x is kept.
    EXPECT_EQ(engine::WindowToScreen({10, 0}, {540, 960}), vec2(10, 960));
    EXPECT_EQ(engine::WindowToScreen({0, 960}, {540, 960}), vec2(0, 0));
}

TEST(Ads, BannerStripAndCloseButtonFollowTheScreen) {
    // The height is not one fixed share of the width: 1080 to 540 halves 106 to 53, but a third of
    // the width gives 64/3, about 21.3, and not 35.3.
    struct Case {
        engine::ScreenSize screen;
        float bannerHeight;
    } cases[] = {{{1080, 1920}, 106.0f}, {{540, 960}, 53.0f}, {{360, 640}, 64.0f / 3.0f}};
    for (const Case& c : cases) {
        const engine::AdLayout top = engine::AdLayoutFor(c.screen, true);
        EXPECT_FLOAT_EQ(top.banner.size.y, c.bannerHeight) << c.screen.width;
        // y grows upwards, so a top banner ends at the screen's height and a bottom one starts at
        // 0.
        EXPECT_FLOAT_EQ(top.banner.max().y, static_cast<float>(c.screen.height));
        EXPECT_FLOAT_EQ(engine::AdLayoutFor(c.screen, false).banner.min.y, 0.0f);
        const engine::Rect screen{{0, 0}, {static_cast<float>(c.screen.width), static_cast<float>(c.screen.height)}};
        EXPECT_TRUE(screen.Contains(top.closeButton.min) && screen.Contains(top.closeButton.max()));
    }
}

TEST(Ads, APressWhileAnAdShowsBelongsToTheAdAndOnlyItsCloseButtonClosesIt) {
    engine::MediationConfig config;
    config.rewarded = true;
    engine::MediationSdk sdk(config);
    sdk.Init("key");
    const engine::ScreenSize screen{540, 960};
    // The layout must be asked for with the same banner position the SDK reports, or the button
    // pressed below might not be where AdPress looks for it.
    const engine::AdLayout layout = engine::AdLayoutFor(screen, sdk.GetBannerPosition() == engine::BannerPosition::Top);
    EXPECT_FALSE(engine::AdPress(sdk, screen, layout.closeButton.center()));  // nothing showing: the game's press
    sdk.ShowRewardedVideo("click_test");
    sdk.Tick(0.1f);
    ASSERT_TRUE(sdk.IsShowing());
    // True means the ad took the press. The middle of the screen is swallowed without closing
    // anything; the tick that follows gives a wrong close the time to show.
    EXPECT_TRUE(engine::AdPress(sdk, screen, {270, 480}));
    sdk.Tick(0.1f);
    EXPECT_TRUE(sdk.IsShowing());
    EXPECT_TRUE(engine::AdPress(sdk, screen, layout.closeButton.center()));
    sdk.Tick(0.1f);
    EXPECT_FALSE(sdk.IsShowing());
}

// Faces turned away from the camera are culled, so every closed shape at every detail must wind
// counter-clockwise seen from outside.
TEST(Meshes, ClosedShapesWindOutwardAtEveryDetail) {
    for (engine::Primitive shape :
         {engine::Primitive::Box, engine::Primitive::Sphere, engine::Primitive::Cylinder, engine::Primitive::Cone}) {
        for (engine::MeshDetail detail : {engine::MeshDetail::Full, engine::MeshDetail::Coarse,
                                          engine::MeshDetail::Tiny, engine::MeshDetail::Micro}) {
            const std::vector<engine::MeshVertex> mesh = engine::BuildPrimitiveMesh(shape, detail);
            ASSERT_FALSE(mesh.empty());
            // The mesh is a plain list with three vertices to a triangle and no index.
            ASSERT_EQ(mesh.size() % 3, 0u);
            int wrong = 0;
            for (size_t i = 0; i < mesh.size(); i += 3) {
                const vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
                // The cross product points to the side from which a, b, c run counter-clockwise.
                // Below a length of 1e-7 the triangle has no usable direction.
                const vec3 n = glm::cross(b - a, c - a);
                if (glm::length(n) < 1e-7f) continue;  // a pole's sliver
                // The shapes sit around the origin, so a triangle's middle also points outwards.
                // For (1,0,0), (0,1,0), (0,0,1) the normal is (1,1,1) and the dot product 1;
                // swapping two corners makes it -1.
                if (glm::dot(n, (a + b + c) / 3.0f) <= 0.0f) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << "shape " << static_cast<int>(shape) << " detail " << static_cast<int>(detail);
        }
    }
    // The sizes are vertex counts: the Tiny sphere must take less than a quarter of what the
    // default detail does.
    EXPECT_LT(engine::BuildPrimitiveMesh(engine::Primitive::Sphere, engine::MeshDetail::Tiny).size(),
              engine::BuildPrimitiveMesh(engine::Primitive::Sphere).size() / 4);
}

class CanvasWalk : public ::testing::Test {
protected:
    // Half the 1080x1920 layout on both axes, so layout sizes halve with no bars or stretching to
    // reckon with.
    CanvasWalk() { e.SetScreen({540, 960}); }
    engine::Engine e;
};

TEST_F(CanvasWalk, ItemsComeInHitOrderScaledToTheScreenWithGroupAlphaAndPressedShade) {
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::SceneObject& panel = engine::ui::MakeImage(e, canvas, "panel", engine::ui::Centered({0, 0}, {400, 200}), "",
                                                       {0.2f, 0.4f, 0.6f, 1.0f});
    // The group sits on the panel, so its 0.5 must reach the panel's own picture as well as the
    // button and label beneath it.
    panel.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    engine::SceneObject& button =
        engine::ui::MakeButton(e, panel, "b", engine::ui::Centered({100, 0}, {100, 50}), "", "GO");
    button.GetComponent<engine::Button>()->SetPressed(true);
    engine::SceneObject& hidden = engine::ui::MakeImage(e, canvas, "hidden", engine::ui::Stretch(), "");
    hidden.SetActive(false);
    engine::SceneObject& empty = engine::ui::MakeImage(e, canvas, "empty", engine::ui::Stretch(), "");
    // Still active, unlike the hidden one: here the zero fill alone has to keep it out of the
    // list.
    empty.GetComponent<engine::Image>()->SetFillAmount(0.0f);

    std::vector<engine::CanvasItem> items;
    engine::CollectCanvas(e, items);
    ASSERT_EQ(items.size(), 3u);                   // panel, button, label; hidden and empty draw nothing
    // 400x200 becomes 200x100, and around the centre (270, 480) its lower left corner is at 270 -
    // 100 and 480 - 50.
    EXPECT_EQ(items[0].rect.min, vec2(170, 430));  // 1080x1920 layout at half scale, centred
    EXPECT_EQ(items[0].rect.size, vec2(200, 100));
    EXPECT_EQ(items[0].color, vec4(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(items[0].sprite.shape, engine::SpriteShape::Rect);  // no sprite: a plain rectangle
    // The shade darkens the three colour channels only; alpha is still the group's 0.5.
    EXPECT_EQ(items[1].color, vec4(vec3(engine::kPressedShade), 0.5f));
    // A held button also sinks about its centre, label and all.
    EXPECT_FLOAT_EQ(items[1].rect.size.x, 50.0f * engine::kPressedScale);
    // 100 to the right in the layout is 50 pixels on screen. Shrinking about the button's own
    // centre must leave that centre in place.
    EXPECT_FLOAT_EQ(items[1].rect.center().x, 270.0f + 50.0f);
    EXPECT_EQ(items[2].kind, engine::CanvasItem::Kind::Text);
    EXPECT_EQ(items[2].text, "GO");
    // 50 * 0.45 is 22.5 in the layout and 11.25 pixels on screen, then shrunk with the button so
    // that the label keeps its fit.
    EXPECT_FLOAT_EQ(items[2].fontPixels, 50.0f * 0.45f * 0.5f * engine::kPressedScale);
}

// A popping panel grows what lies on it about its centre; its own picture (the dim behind a
// popup) keeps the whole screen.
TEST_F(CanvasWalk, AWidgetsScaleGrowsItsChildrenNotItself) {
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::SceneObject& popup = engine::ui::MakeImage(e, canvas, "popup", engine::ui::Stretch(), "");
    engine::ui::MakeImage(e, popup, "box", engine::ui::Centered({200, 0}, {400, 200}), "");
    // Set after the box was made, so the box has to pick up the scale when the canvas is
    // collected.
    popup.SetLocalScale(vec3(0.5f));
    std::vector<engine::CanvasItem> items;
    engine::CollectCanvas(e, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].rect.size, vec2(540, 960));
    EXPECT_EQ(items[1].rect.size, vec2(100, 50));            // 400x200 at half scale, halved
    EXPECT_EQ(items[1].rect.center(), vec2(270 + 50, 480));  // 100 px right of centre, halved
}

// A ring is a clear fill with a rim: the rim must show, and fade with its widget only.
TEST_F(CanvasWalk, ARimFadesWithItsWidgetNotWithItsClearFill) {
    // The fill's alpha is 0. Were the rim multiplied by it, the ring would vanish altogether.
    engine::SpriteLibrary::Get(e).Register("ring", {.shape = engine::SpriteShape::Circle,
                                                    .fill = {0, 0, 0, 0},
                                                    .outline = {1.0f, 0.5f, 0.0f, 1.0f},
                                                    .outlineWidth = 0.2f});
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::ui::MakeImage(e, canvas, "ring", engine::ui::Centered({0, 0}, {50, 50}), "ring");
    engine::ui::MakeImage(e, canvas, "faded", engine::ui::Centered({0, 0}, {50, 50}), "ring", {1, 1, 1, 0.5f});
    engine::ui::MakeImage(e, canvas, "gone", engine::ui::Centered({0, 0}, {50, 50}), "ring", {1, 1, 1, 0.0f});
    std::vector<engine::CanvasItem> items;
    engine::CollectCanvas(e, items);
    // The third widget's own alpha is 0, so it leaves no item, rim or not.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sprite.outline, vec4(1.0f, 0.5f, 0.0f, 1.0f));
    // The widget's 0.5 scales the rim's alpha and leaves its colour alone.
    EXPECT_EQ(items[1].sprite.outline, vec4(1.0f, 0.5f, 0.0f, 0.5f));
}

TEST_F(CanvasWalk, HigherSortOrderDrawsLaterAndBackdropsAreMarked) {
    engine::SceneObject& top = engine::ui::MakeCanvas(e, "top");
    // This canvas is made first yet must come last, so the sort order has to win over the order of
    // creation.
    top.GetComponent<engine::Canvas>()->sortOrder = 5;
    engine::ui::MakeImage(e, top, "over", engine::ui::Stretch(), "");
    engine::SceneObject& low = engine::ui::MakeCanvas(e, "low");
    engine::SceneObject& bg = engine::ui::MakeImage(e, low, "bg", engine::ui::Stretch(), "");
    engine::ui::MakeImage(e, bg, "inside", engine::ui::Stretch(), "");
    std::vector<engine::CanvasItem> items;
    // The test matches "bg" alone, but "inside" must be marked too: what lies under a backdrop
    // belongs to it. The list runs bg, inside, over.
    engine::CollectCanvas(e, items, [](const engine::SceneObject& o) { return o.name() == "bg"; });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].backdrop);
    EXPECT_TRUE(items[1].backdrop);
    EXPECT_FALSE(items[2].backdrop);
}

// A made picture replaces its sprite's shape and glyph where the renderer has it, so both carry
// its name; the shadow under the card is the card's alone.
TEST_F(CanvasWalk, APictureSpriteMarksItsShapeAndGlyphButNotItsShadow) {
    engine::SpriteLibrary::Get(e).Register(
        "gun", {.fill = {0.3f, 0.3f, 0.3f, 1.0f}, .glyph = "AK", .shadow = {0, 0, 0, 0.5f}, .picture = "gun-model"});
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);
    engine::ui::MakeImage(e, canvas, "gun", engine::ui::Centered({0, 0}, {200, 100}), "gun", {1, 1, 1, 0.5f});
    std::vector<engine::CanvasItem> items;
    engine::CollectCanvas(e, items);
    ASSERT_EQ(items.size(), 3u);  // shadow, card, glyph
    // With the name on the shadow as well, the picture would stand in for the shadow too.
    EXPECT_TRUE(items[0].picture.empty());
    EXPECT_EQ(items[1].picture, "gun-model");
    // The tint carries the widget's own colour and alpha apart from the sprite's fill, so a
    // picture can fade with its widget without turning the card's grey.
    EXPECT_EQ(items[1].tint, vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(items[2].kind, engine::CanvasItem::Kind::Text);
    EXPECT_EQ(items[2].picture, "gun-model");
}

// A model fills the picture inside its margin on one side at least, front (+z) to the right; the
// picture is drawn again only when registered again.
TEST(ModelPictures, TheViewFitsTheWholeModelFrontToTheRight) {
    std::vector<engine::DrawItem> gun;
    // The box is 2 long around z 10 and the sphere reaches 0.5 around 11.5, so the gun spans z 9
    // to 12.
    gun.push_back(
        {engine::Primitive::Box, glm::scale(glm::translate(glm::mat4(1.0f), {0, 3, 10}), {0.2f, 0.3f, 2.0f})});
    gun.push_back({engine::Primitive::Sphere, glm::translate(glm::mat4(1.0f), {0, 3, 11.5f})});  // the muzzle
    // At 50x50 the shadow would shrink the gun to a speck if the view were fitted around it.
    gun.push_back(engine::ShadowAt({0, 0, 10}, {50, 50}));                                       // never framed
    const glm::mat4 view = engine::PictureViewProjection(gun, 400, 200);
    // The bounds start inside out, so the first corner replaces both.
    vec2 lo(1e9f), hi(-1e9f);
    for (const engine::DrawItem& d : gun) {
        if (d.shadow) continue;
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c choose the signs: c = 5 gives (0.5, -0.5, 0.5). Eight values
            // cover the corners of the unit cube.
            const vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const glm::vec4 p = view * d.world * glm::vec4(corner, 1.0f);
            // x and y are compared without dividing by w, which holds for a parallel projection.
            EXPECT_LE(std::abs(p.x), 1.0f);
            EXPECT_LE(std::abs(p.y), 1.0f);
            EXPECT_LE(std::abs(p.z), 1.0f);
            lo = glm::min(lo, vec2(p));
            hi = glm::max(hi, vec2(p));
        }
    }
    const vec2 span = hi - lo;
    // The visible range is 2 wide, from -1 to 1, and the margin takes 0.06 of it at each end: 2 *
    // 0.88 = 1.76 along the tighter side.
    EXPECT_NEAR(std::max(span.x, span.y), 2.0f * (1.0f - 2.0f * 0.06f), 1e-3f);
    const float back = (view * glm::vec4(0, 3, 9, 1)).x, front = (view * glm::vec4(0, 3, 11, 1)).x;
    EXPECT_LT(back, front);

    engine::Engine e;
    engine::ModelPictures& pictures = engine::ModelPictures::Get(e);
    pictures.Register("gun", gun);
    const uint64_t first = pictures.Find("gun")->serial;
    pictures.Register("gun", gun, 64, 32);
    // The parts are the same, but the serial must change all the same: it is how a new
    // registration can be told from one already drawn.
    EXPECT_NE(pictures.Find("gun")->serial, first);
    EXPECT_EQ(pictures.Find("gun")->width, 64);
    EXPECT_EQ(pictures.Find("nothing"), nullptr);
}

TEST(SceneWalk, PartsFollowTheirObjectAndCapsulesKeepRoundEnds) {
    engine::Engine e;
    engine::SceneObject& parent = e.CreateObject("parent");
    parent.SetPosition({1, 0, 0});
    engine::SceneObject& child = e.CreateObject("child", &parent);
    child.SetLocalPosition({0, 2, 0});
    // 0.5 is the diameter, 2 the length and (0, 1, 0) the offset. With the parent at x 1 and the
    // child 2 up, the centre lands at (1, 3, 0).
    child.AddComponent<engine::Visual>().Add(engine::Primitive::Capsule, {0.5f, 2.0f, 0.0f}, vec4(1), {0, 1, 0});
    engine::SceneObject& off = e.CreateObject("off");
    off.AddComponent<engine::Visual>().Add(engine::Primitive::Box, vec3(1), vec4(1));
    off.SetActive(false);

    std::vector<engine::DrawItem> items;
    engine::CollectScene(e, items);
    // One capsule makes three items, a cylinder and two end spheres; the inactive box adds none.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].shape, engine::Primitive::Cylinder);
    EXPECT_EQ(vec3(items[0].world[3]), vec3(1, 3, 0));
    EXPECT_FLOAT_EQ(items[0].world[1][1], 1.5f);  // the straight part: length less one diameter
    EXPECT_EQ(items[1].shape, engine::Primitive::Sphere);
    // The ends sit half of the straight 1.5 from the centre: 3 - 0.75 and 3 + 0.75.
    EXPECT_EQ(vec3(items[1].world[3]), vec3(1, 2.25f, 0));
    EXPECT_EQ(vec3(items[2].world[3]), vec3(1, 3.75f, 0));

    parent.SetPosition({5, 0, 0});  // drawn where it is now
    // CollectScene adds to the list, so without this items[0] would still be the cylinder at its
    // old place.
    items.clear();
    engine::CollectScene(e, items);
    EXPECT_EQ(vec3(items[0].world[3]), vec3(5, 3, 0));
}

TEST(SceneWalk, TheResolverIsAskedOncePerObjectAndItsArtEveryFrame) {
    // Reads the object's position on each call, so a stale result would show up as a dot left at
    // the old place.
    struct Dot : engine::ArtSource {
        void Emit(const engine::SceneObject& o, std::vector<engine::DrawItem>& out) const override {
            out.push_back({engine::Primitive::Sphere, glm::translate(glm::mat4(1.0f), o.position()), vec4(1), false});
        }
    };
    engine::Engine e;
    int asked = 0;
    engine::ArtLibrary::Of(e).SetResolver([&](const engine::SceneObject& o) -> engine::ArtPtr {
        ++asked;
        // Null means the object has no art. That answer has to be remembered too, or "bone" would
        // be asked about again in the second walk.
        return o.name() == "zombie" ? std::make_shared<Dot>() : nullptr;
    });
    engine::SceneObject& z = e.CreateObject("zombie");
    e.CreateObject("bone");
    engine::SceneObject& canvas = engine::ui::MakeCanvas(e);  // never drawn in 3D
    (void)canvas;
    std::vector<engine::DrawItem> items;
    engine::CollectScene(e, items);
    z.SetPosition({0, 0, 7});
    // The list is not cleared in between: items[0] is the dot from the first walk and items[1] the
    // one from the second, after the move.
    engine::CollectScene(e, items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(vec3(items[1].world[3]), vec3(0, 0, 7));
    // One question each for "zombie" and "bone" over two walks; a question about the canvas would
    // push the count higher.
    EXPECT_EQ(asked, 2);
}

}  // namespace
