#pragma once
// What the pointer touches at a screen pixel. Canvases are searched from the highest sortOrder
// down; inside a canvas, later objects in hierarchy order (children after their parent, later
// siblings after earlier ones) draw on top and are hit first.
//
// A raycast target is an active object with an enabled Graphic whose raycastTarget is set, or
// an enabled Button without any Graphic (its own rectangle), outside any group that lets the
// pointer through. The topmost target under the point hides everything below it and takes the
// press itself: a lock overlay or badge laid over a button, even as the button's child, keeps
// the button from being pressed. Labels and icons that are part of the button are no raycast
// targets, so the pointer reaches the button through them.
//
// A finger is wider than many pictures: a button smaller on screen than the touch minimum (44 CSS
// px, the phones' own rule) is hit across that minimum around its centre, wherever nothing but
// what lies under the button answers there. A press inside a button (or on what is drawn over a
// button) still belongs to that button, so a widened neighbour never takes it.
#include <optional>

#include <glm/glm.hpp>

#include "platform/ui/rect_transform.h"

namespace engine {

class Engine;
class SceneObject;
class Button;

struct TouchTargets {
    // Screen pixels per CSS pixel: 1 in the browser (the screen is measured in CSS pixels) and in
    // a desktop window; a run at a phone's device pixels sets its scale.
    float pixelRatio = 1.0f;
    float minimumCss = 44.0f;
    float MinimumPixels() const { return pixelRatio * minimumCss; }

    static TouchTargets& Of(Engine& engine);
};

// Where a finger presses the button: its screen rectangle grown about its centre to the touch
// minimum ([Units: screen pixels]); what is drawn over it or a nearer neighbour may still take a
// press there. Null for a button with no rectangle.
std::optional<Rect> TouchRect(const Button& button);

// The topmost raycast target under the pixel, or null.
SceneObject* RaycastTargetAt(Engine& engine, glm::vec2 screenPixel);
// The button the pointer would press at the pixel: the topmost target's own button, or null when
// that target is no button or its button is not clickable.
Button* ButtonAt(Engine& engine, glm::vec2 screenPixel);

}  // namespace engine
