/*
 * Turns the ad SDK's present state into canvas items and hands presses back to it. Drawing and
 * press testing both take their layout from AdLayoutOf, so the close button is tested where it is
 * drawn. No state is kept here between calls: the SDK is asked anew each time. Items are appended
 * back to front, so the order of the pushes decides what covers what.
 */
#include "platform/render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/sdk/mediation_sdk.h"

namespace engine {
namespace {

// Reference layout the ads are drawn for.
constexpr float kRefWidth = 1080.0f;
constexpr float kRefHeight = 1920.0f;

float RefScale(ScreenSize s) {
    // The smaller ratio wins, so sizes made with it fit both ways: 1080 by 2400 gives min(1, 1.25)
    // = 1, and 540 by 1920 gives 0.5.
    return std::min(static_cast<float>(s.width) / kRefWidth, static_cast<float>(s.height) / kRefHeight);
}

CanvasItem Box(Rect r, glm::vec4 color, SpriteShape shape, float scale) {
    CanvasItem item;
    item.rect = r;
    item.sprite.shape = shape;
    item.sprite.cornerRadius = 0.25f;
    item.color = color;
    item.scale = scale;
    return item;
}

CanvasItem Label(Rect r, std::string text, float px, glm::vec4 color = {1, 1, 1, 1}) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Text;
    item.rect = r;
    item.text = std::move(text);
    item.fontPixels = px;
    item.color = color;
    item.bold = true;
    return item;
}

}  // namespace

AdLayout AdLayoutFor(ScreenSize screen, bool bannerAtTop, float safeTop, float safeBottom) {
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    const float scale = RefScale(screen);
    AdLayout layout;
    const BannerRect banner =
        BannerPlace(screen, bannerAtTop ? BannerPosition::Top : BannerPosition::Bottom, safeTop, safeBottom);
    layout.banner = {{banner.x, banner.y}, {banner.width, banner.height}};
    const float side = 140.0f * scale;
    const float margin = 40.0f * scale;
    // With y up, the rectangle's min is its lower left corner, so the side is taken off as well.
    // On 1080 by 1920 with safeTop 100 that is x = 1080 - 40 - 140 = 900 and y = 1920 - 100 - 40 -
    // 140 = 1640.
    layout.closeButton = {{w - margin - side, h - std::max(0.0f, safeTop) - margin - side}, {side, side}};
    return layout;
}

AdLayout AdLayoutOf(const MediationSdk& sdk, ScreenSize screen) {
    return AdLayoutFor(screen, sdk.GetBannerPosition() == BannerPosition::Top, sdk.SafeTop(), sdk.SafeBottom());
}

void CollectAds(const MediationSdk& sdk, ScreenSize screen, std::vector<CanvasItem>& out) {
    const float scale = RefScale(screen);
    const AdLayout layout = AdLayoutOf(sdk, screen);
    // Where the SDK says: off the edges the system keeps.
    if (const std::optional<BannerRect> b = sdk.BannerRectOn(screen)) {
        const Rect banner{{b->x, b->y}, {b->width, b->height}};
        out.push_back(Box(banner, {0.96f, 0.96f, 0.9f, 1.0f}, SpriteShape::Rect, scale));
        out.push_back(Label(banner, "AD  Sample banner", banner.size.y * 0.4f, {0.15f, 0.15f, 0.2f, 1.0f}));
    }
    const std::optional<ShowingAd> ad = sdk.CurrentAd();
    if (!ad) return;
    const glm::vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
    const bool rewarded = ad->kind == AdKind::RewardedVideo;
    // Opaque and pushed after the banner, so a full-screen ad hides it.
    out.push_back(Box({{0, 0}, size}, rewarded ? glm::vec4(0.1f, 0.05f, 0.25f, 1) : glm::vec4(0.05f, 0.2f, 0.25f, 1),
                      SpriteShape::Rect, scale));
    // A big "product" card so the ad reads as an ad and not as a game screen.
    const Rect card{{size.x * 0.1f, size.y * 0.3f}, {size.x * 0.8f, size.y * 0.4f}};
    out.push_back(Box(card, {0.95f, 0.75f, 0.2f, 1.0f}, SpriteShape::RoundedRect, scale));
    out.push_back(Label(card, rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", 90.0f * scale, {0.2f, 0.1f, 0.05f, 1}));
    const float left = std::max(0.0f, ad->total - ad->elapsed);
    const Rect countRect{{size.x * 0.1f, size.y * 0.18f}, {size.x * 0.8f, 120.0f * scale}};
    // Rounded up, so 4.2 seconds left reads "5 s" and "0 s" is never shown.
    const std::string count = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) + " s" : "Done";
    out.push_back(Label(countRect, count, 80.0f * scale));
    // The bar empties as the video plays.
    CanvasItem bar = Box({{size.x * 0.1f, size.y * 0.15f}, {size.x * 0.8f, 24.0f * scale}}, {1, 1, 1, 0.9f},
                         SpriteShape::Rect, scale);
    // A zero total would divide by zero, so it counts as empty. With 12 of 30 seconds played, 18
    // are left and the fill is 0.6.
    bar.fill = ad->total > 0.0f ? std::clamp(left / ad->total, 0.0f, 1.0f) : 0.0f;
    if (bar.fill > 0.0f) out.push_back(bar);
    // The button is drawn whatever time is left, and AdPress does not look at the time either.
    CanvasItem close = Box(layout.closeButton, {0.0f, 0.0f, 0.0f, 0.7f}, SpriteShape::Circle, scale);
    close.sprite.outline = {1, 1, 1, 1};
    close.sprite.outlineWidth = 0.06f;
    out.push_back(close);
    out.push_back(Label(layout.closeButton, "X", layout.closeButton.size.y * 0.5f));
}

bool AdPress(MediationSdk& sdk, ScreenSize screen, glm::vec2 screenPixel) {
    if (!sdk.IsShowing()) return false;
    // Needs the same screen size that CollectAds was given, or the tested button is not the drawn
    // one.
    const AdLayout layout = AdLayoutOf(sdk, screen);
    if (layout.closeButton.Contains(screenPixel)) sdk.CloseCurrentAd();
    return true;
}

}  // namespace engine
