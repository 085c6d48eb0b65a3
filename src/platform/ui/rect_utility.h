#pragma once
// Screen points into a rectangle's own coordinates (canvas units from its pivot, y up), as the
// tap effect places a marker where the finger landed.
//
// camera null: the rectangle's canvas covers the screen directly (an overlay).
// camera set:  the canvas is drawn by that camera on a plane Canvas::planeDistance in front of
//              it, filling its view; the point is where the pixel's ray meets that plane.
// Both give the same point for a camera that fills the screen.
#include <glm/glm.hpp>
#include <optional>

namespace engine {

class Camera;
class RectTransform;

// Empty when the rectangle is under no canvas or the pixel's ray misses the canvas plane.
std::optional<glm::vec2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                            const Camera* camera);

}  // namespace engine
