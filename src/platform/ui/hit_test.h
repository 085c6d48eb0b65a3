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
#include <glm/glm.hpp>

namespace engine {

class Engine;
class SceneObject;
class Button;

// The topmost raycast target under the pixel, or null.
SceneObject* RaycastTargetAt(Engine& engine, glm::vec2 screenPixel);
// The button the pointer would press at the pixel: the topmost target's own button, or null when
// that target is no button or its button is not clickable.
Button* ButtonAt(Engine& engine, glm::vec2 screenPixel);

}  // namespace engine
