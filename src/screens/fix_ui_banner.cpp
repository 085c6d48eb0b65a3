#include "screens/fix_ui_banner.h"

#include "platform/core/engine.h"
#include "platform/device/device.h"

namespace screens {

namespace {
// Banner heights in canvas units on short and on tall screens.
constexpr int kShortScreenHeight = 720;  // [Units: screen pixels]
constexpr float kShortScreenShift = -64.0f;
constexpr float kTallScreenShift = -106.0f;
}  // namespace

void FixUIBanner::OnEnable() {
    normalPos = object().localPosition();
    if (!IsNetReachable()) return;
    const float shift = engine().screen().height <= kShortScreenHeight ? kShortScreenShift : kTallScreenShift;
    object().SetLocalPosition({normalPos.x, normalPos.y + shift, normalPos.z});
}

bool FixUIBanner::IsNetReachable() const {
    return engine::Device::Get(engine()).IsNetReachable();
}

}  // namespace screens
