/*
 * Keeps one set of insets per engine and overwrites all four sides together.
 */
#include "platform/device/screen_insets.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

ScreenInsets& ScreenInsets::Of(Engine& engine) {
    return engine.State<ScreenInsets>();
}

void SetSafeArea(Engine& engine, float left, float top, float right, float bottom) {
    ScreenInsets& insets = ScreenInsets::Of(engine);
    // With zero as first argument, NaN also gives zero, since the comparison fails.
    insets.left = std::max(0.0f, left);
    insets.top = std::max(0.0f, top);
    insets.right = std::max(0.0f, right);
    insets.bottom = std::max(0.0f, bottom);
}

}  // namespace engine
