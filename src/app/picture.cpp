/*
 * Looks up one RGBA pixel by screen position, counting y from the bottom while the rows are stored
 * from the top.
 */
#include "app/window_front.h"

namespace app {

glm::u8vec4 Picture::At(glm::vec2 screenPixel) const {
    const int x = static_cast<int>(screenPixel.x);
    const int y = height - 1 - static_cast<int>(screenPixel.y);
    // Signs are tested on the floats, since -0.5 would truncate to column 0.
    if (screenPixel.x < 0.0f || screenPixel.y < 0.0f || x >= width || y < 0) return {0, 0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace app
