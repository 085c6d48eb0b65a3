/*
 * Keeps the fill amount within range and writes the image's state out as JSON.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // std::clamp would pass NaN through, since its comparisons are all false for it.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Describe(nlohmann::json& out) const {
    out["sprite"] = sprite;
    out["fill"] = fillAmount_;
    out["color"] = {color.r, color.g, color.b, color.a};
    out["enabled"] = enabled();
}

}  // namespace engine
