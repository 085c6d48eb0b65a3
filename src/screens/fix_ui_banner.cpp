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
    const engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    // What the banner covers is the one thing to follow: it may show whether or not the device
    // reports a connection, and it may be hidden.
    const ads::IronSourceManager* manager = ads::IronSourceManager::Recorded(engine());
    const std::optional<glm::vec4> banner = manager ? manager->BannerCover(screen) : std::nullopt;
    if (!banner) return 0.0f;
    // The anchoring already keeps the bar inside the safe area; the banner stands at its edge.
    const engine::ScreenInsets& insets = engine::ScreenInsets::Of(engine());
    const float h = static_cast<float>(screen.height);
    const bool atBottom = rect && rect->anchorMax.y <= 0.0f;
    const bool bannerAtBottom = banner->y < h * 0.5f;
    if (atBottom != bannerAtBottom) return 0.0f;
    const float pixels = atBottom ? banner->y + (*banner)[3] - insets.bottom : h - insets.top - banner->y;
    const engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return std::max(0.0f, pixels) / scale * (atBottom ? 1.0f : -1.0f);
}

void FixUIBanner::Apply() {
    const float wanted = WantedShift();
    if (wanted == shift_) return;
    shift_ = wanted;
    object().SetLocalPosition({normalPos.x, normalPos.y + shift_, normalPos.z});
}

bool FixUIBanner::IsNetReachable() const {
    return engine::Device::Get(engine()).IsNetReachable();
}

}  // namespace screens
