/*
 * Computes widget rectangles on demand from the anchors, pivot, sizeDelta and the object's local
 * position; nothing is cached, so a change shows at the next query. rect() climbs through the
 * parents until a Canvas, or a parent with neither component, ends the recursion, and RectInParent
 * does the arithmetic for one level. Screen queries multiply that result by the canvas's scale
 * factor.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace engine {

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& p = object().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    glm::vec3 p = object().localPosition();
    object().SetLocalPosition({position.x, position.y, p.z});
}

void RectTransform::SetAnchoredY(float y) {
    glm::vec3 p = object().localPosition();
    p.y = y;
    object().SetLocalPosition(p);
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta * pivot;
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    // Taken before sizeDelta changes, because offsetMin() reads it. With pivot 0.5, width 100 and
    // position 0, moving the left offset from -50 to -30 gives shift 20, width 80 and position 10,
    // so the right offset stays 50.
    glm::vec2 shift = offset - offsetMin();
    sizeDelta -= shift;
    SetAnchoredPosition(anchoredPosition() + shift * (glm::vec2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    glm::vec2 shift = offset - offsetMax();
    sizeDelta += shift;
    SetAnchoredPosition(anchoredPosition() + shift * pivot);
}

void RectTransform::Stretch(glm::vec2 offsetMinimum, glm::vec2 offsetMaximum) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // Each setter keeps the other corner, so after both calls sizeDelta is offsetMaximum -
    // offsetMinimum whatever it was before.
    SetOffsetMin(offsetMinimum);
    SetOffsetMax(offsetMaximum);
}

Canvas* RectTransform::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::ParentRect() const {
    const SceneObject* p = object().parent();
    if (!p) return {};
    if (const RectTransform* r = p->GetComponent<RectTransform>()) return r->rect();
    if (const Canvas* c = p->GetComponent<Canvas>()) return {{0.0f, 0.0f}, c->size()};
    return {};
}

Rect RectTransform::rect() const {
    return RectInParent(ParentRect());
}

Rect RectTransform::RectInParent(const Rect& parent) const {
    if (const Canvas* c = object().GetComponent<Canvas>()) return {{0.0f, 0.0f}, c->size()};
    glm::vec2 lo = parent.min + parent.size * anchorMin;
    glm::vec2 hi = parent.min + parent.size * anchorMax;
    // Parent width 1000 from 0, anchors 0 and 1, sizeDelta -40, pivot 0.5, position 0: size 960,
    // pivot at 500, left edge at 20.
    glm::vec2 size = (hi - lo) + sizeDelta;
    glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition();
    pivotAt.y += SafeShift(parent);
    return {pivotAt - size * pivot, size};
}

float RectTransform::SafeShift(const Rect& parent) const {
    const bool bottom = anchorMin.y == 0.0f && anchorMax.y == 0.0f;
    const bool top = anchorMin.y == 1.0f && anchorMax.y == 1.0f;
    if (!bottom && !top) return 0.0f;
    const SafeEdges& edges = SafeEdges::Of(engine());
    if (edges.top <= 0.0f && edges.bottom <= 0.0f) return 0.0f;
    const Canvas* c = canvas();
    if (!c) return 0.0f;
    constexpr float kAtEdge = 0.5f;  // [Units: canvas units] layout rounding
    // Only a parent touching the screen edge passes the shift on; one already lifted clear of it
    // does not, so nested widgets don't move twice. An edge of 60 pixels at scale 2 lifts by 30
    // units.
    if (bottom && parent.min.y <= kAtEdge) return edges.bottom / c->scaleFactor();
    if (top && parent.max().y >= c->size().y - kAtEdge) return -edges.top / c->scaleFactor();
    return 0.0f;
}

SafeEdges& SafeEdges::Of(Engine& engine) {
    return engine.State<SafeEdges>();
}

glm::vec2 RectTransform::pivotPoint() const {
    Rect r = rect();
    return r.min + r.size * pivot;
}

Rect RectTransform::screenRect() const {
    Rect r = rect();
    const Canvas* c = canvas();
    float scale = c ? c->scaleFactor() : 1.0f;
    return {r.min * scale, r.size * scale};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPixel) const {
    return screenRect().Contains(screenPixel);
}

}  // namespace engine
