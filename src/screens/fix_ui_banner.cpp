#include "screens/fix_ui_banner.h"

#include <algorithm>
#include <optional>

#include "ads/iron_source_manager.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/device/screen_insets.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace screens {

void FixUIBanner::OnEnable() {
    normalPos = object().localPosition();
    shift_ = 0.0f;
    Apply();
}

void FixUIBanner::OnDisable() {
    // Back where it was found, so the next enabling starts from there and never moves it twice.
    object().SetLocalPosition(normalPos);
    shift_ = 0.0f;
}

void FixUIBanner::LateUpdate() {
    Apply();
}

float FixUIBanner::WantedShift() const {
    const engine::ScreenSize screen = engine().screen();
    const engine::ScreenInsets& insets = engine::ScreenInsets::Of(engine());
    const engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    const bool atBottom = rect && rect->anchorMax.y <= 0.0f;
    // What the banner covers is the one thing to follow: it may show whether or not the device
    // reports a connection, and it may be hidden.
    std::optional<glm::vec4> banner;
    if (const ads::IronSourceManager* manager = ads::IronSourceManager::Recorded())
        banner = manager->BannerCover(screen);
    const float h = static_cast<float>(screen.height);
    float pixels = 0.0f;  // [Units: screen pixels]
    if (atBottom) {
        pixels = insets.bottom;
        if (banner && banner->y < h * 0.5f) pixels = std::max(pixels, banner->y + (*banner)[3]);
    } else {
        pixels = insets.top;
        if (banner && banner->y >= h * 0.5f) pixels = std::max(pixels, h - banner->y);
    }
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return (atBottom ? pixels : -pixels) / scale;
}

void FixUIBanner::Apply() {
    const float wanted = WantedShift();
    if (wanted == shift_) return;
    shift_ = wanted;
    object().SetLocalPosition({normalPos.x, normalPos.y + shift_, normalPos.z});
}

bool FixUIBanner::IsNetReachable() {
    return engine::Device::Get().IsNetReachable();
}

}  // namespace screens
