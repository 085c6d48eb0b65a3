#pragma once
// A rectangle of the user interface, laid out in its parent's rectangle.
//
//   anchorMin/anchorMax  fractions (0..1) of the parent rectangle; equal values pin the
//                        rectangle to one point, different values stretch it with the parent
//   pivot                fraction of this rectangle that anchoredPosition places and that
//                        local points are measured from
//   anchoredPosition     the pivot's offset from the anchor reference point (the anchors'
//                        rectangle at the pivot fraction) [Units: canvas units]
//   sizeDelta            size added to the anchors' rectangle (the plain size when the anchors
//                        meet) [Units: canvas units]
//   offsetMin/offsetMax  the lower-left and upper-right corners' offsets from their anchors
//
// The anchored position is stored as the object's local position (x, y); z stays free. So moving
// a widget's local position moves its anchored position by the same amount.
//
// A RectTransform on the same object as a Canvas is the canvas's full rectangle whatever its
// anchors say. Rotation and scale of UI objects are not part of the layout.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class Canvas;
class Engine;

// The edges of the screen the system keeps (a notch, the home indicator), which the platform
// passes in (zero on the desktop). A rectangle anchored at the top or the bottom edge of a parent
// that reaches that edge of the screen stands inside them, as a phone's safe area asks; what is
// stretched over the height (backgrounds) still fills the screen.
struct SafeEdges {
    float top = 0.0f;     // [Units: screen pixels]
    float bottom = 0.0f;  // [Units: screen pixels]

    static SafeEdges& Of(Engine& engine);
};

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    // Edges included.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    void SetAnchoredY(float y);

    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    // Move one corner and keep the other where it is.
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);

    // Stretch over the whole parent with the given corner offsets (all 0: exactly the parent).
    void Stretch(glm::vec2 offsetMinimum = {0.0f, 0.0f}, glm::vec2 offsetMaximum = {0.0f, 0.0f});

    // The nearest Canvas on this object or above it; null when the rectangle is under none.
    Canvas* canvas() const;
    // The rectangle in its canvas's units (origin bottom-left, y up). Under no canvas the parent
    // counts as an empty rectangle at the origin.
    Rect rect() const;
    // The rectangle for a given parent rectangle, for walks that already know it (renderer,
    // hit tests); rect() is RectInParent(parent's rect()).
    Rect RectInParent(const Rect& parentRect) const;
    // The pivot point in canvas units: the origin of this rectangle's local points.
    glm::vec2 pivotPoint() const;
    // The rectangle in screen pixels (origin bottom-left, y up).
    Rect screenRect() const;
    // Whether a screen pixel lies inside the rectangle, edges included.
    bool ContainsScreenPoint(glm::vec2 screenPixel) const;

private:
    Rect ParentRect() const;
    // How far the safe area moves this rectangle up (or down). [Units: canvas units]
    float SafeShift(const Rect& parent) const;
};

}  // namespace engine
