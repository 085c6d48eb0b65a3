#pragma once
// The root of a user interface. Layouts are written for a 1080x1920 reference screen; the canvas
// turns them into screen pixels with one uniform scale factor.
//
// Scale modes:
//   Expand (default)     scale = min(screenW / refW, screenH / refH): the whole reference
//                        layout always fits, and the spare side grows. On a 9:19.5 phone
//                        (1080x2340) the canvas is 1080x2340 units, so top- and bottom-anchored
//                        widgets move apart and nothing laid out for 1080 wide is cut off.
//   MatchWidthOrHeight   scale blends the width and height ratios logarithmically by `match`
//                        (0 = width, 1 = height, 0.5 = halfway).
// Canvas units have their origin at the canvas's bottom-left, y up, like screen pixels.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class Camera;

enum class CanvasScaleMode { Expand, MatchWidthOrHeight };

class Canvas : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float match = 0.5f;  // [Limit: 0..1] only for MatchWidthOrHeight
    int sortOrder = 0;   // canvases with a higher order draw on top and are hit first
    // Distance in front of a camera at which the canvas is drawn when one is used for it
    // (see ScreenPointToLocalPointInRectangle). [Units: world units]
    float planeDistance = 100.0f;

    // Canvas units to screen pixels for the engine's current screen. [Limit: > 0]
    float scaleFactor() const;
    // The canvas size in canvas units (screen size / scaleFactor).
    glm::vec2 size() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPixel) const { return screenPixel / scaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

    // Installs the click and tween systems, so a scene with a canvas has working buttons.
    void Awake() override;
};

}  // namespace engine
