#pragma once
// Something the canvas draws: a colour (with alpha) and whether it catches the pointer.
// The alpha drawn is color.a times the alpha of every CanvasGroup above it (GroupAlpha).
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA [Limit: 0..1]
    // A raycast target hides the widgets below it from the pointer even when fully transparent,
    // so a faded notice or decoration over buttons should turn this off.
    bool raycastTarget = true;

    void SetAlpha(float alpha) { color.a = alpha; }
    float alpha() const { return color.a; }
};

}  // namespace engine
