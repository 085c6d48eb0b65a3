/*
 * Converts between the reference layout and the current screen. The scale is computed anew from
 * the engine's screen on each call, so size and the point conversions follow a resize with nothing
 * to refresh.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor() const {
    ScreenSize s = engine().screen();
    // Both ratios must be positive, because the scale is a divisor in size() and log2 needs a
    // positive argument.
    if (s.width <= 0 || s.height <= 0 || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) {
        Log::Error("Canvas: screen or reference size is not positive; using scale 1");
        return 1.0f;
    }
    float byWidth = static_cast<float>(s.width) / referenceResolution.x;
    float byHeight = static_cast<float>(s.height) / referenceResolution.y;
    if (scaleMode == CanvasScaleMode::Expand) return std::min(byWidth, byHeight);
    // Blending in log space keeps a 2x-wide and a 2x-tall screen symmetric around the reference.
    float m = std::clamp(match, 0.0f, 1.0f);
    // With a 1080x1920 reference, a 2160x1920 screen and match 0.5, the ratios are 2 and 1 and the
    // scale is 2^0.5, about 1.41.
    return std::exp2(std::log2(byWidth) * (1.0f - m) + std::log2(byHeight) * m);
}

void Canvas::Awake() {
    UiSystem::Of(engine());
}

glm::vec2 Canvas::size() const {
    ScreenSize s = engine().screen();
    return glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scaleFactor();
}

}  // namespace engine
