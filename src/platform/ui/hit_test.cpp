#include "platform/ui/hit_test.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/internal/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// When an object has graphics, they alone decide: a button whose graphics all have raycastTarget
// off is no target itself.
bool IsTarget(const SceneObject& o) {
    bool hasGraphic = false;
    for (const Graphic* g : o.GetComponents<Graphic>()) {
        hasGraphic = true;
        if (g->enabled() && g->raycastTarget) return true;
    }
    if (hasGraphic) return false;
    const Button* b = o.GetComponent<Button>();
    return b && b->enabled();
}

bool BlocksHere(const SceneObject& o) {
    for (const CanvasGroup* g : o.GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

bool IsClickableButton(const SceneObject& o) {
    const Button* b = o.GetComponent<Button>();
    return b && b->enabled() && b->IsClickable();
}

// A rectangle grown about its centre to at least `minimum` each way.
Rect AtLeast(const Rect& r, float minimum) {
    Rect out = r;
    for (int axis = 0; axis < 2; ++axis)
        if (out.size[axis] < minimum) {
            out.min[axis] = r.center()[axis] - minimum * 0.5f;
            out.size[axis] = minimum;
        }
    return out;
}

float DistanceToRect(const Rect& r, glm::vec2 p) {
    const glm::vec2 d = glm::max(glm::max(r.min - p, p - r.max()), glm::vec2(0.0f));
    return glm::length(d);
}

struct Hits {
    glm::vec2 point{0.0f};
    float minimum = 0.0f;  // [Units: canvas units]
    int order = 0;         // walk order of the object being visited
    SceneObject* top = nullptr;
    int topOrder = -1;
    bool topInButton = false;  // the exact hit is a button or drawn as part of one
    SceneObject* near = nullptr;
    int nearOrder = -1;
    float nearDistance = 0.0f;
};

// Pre-order walk: the last object hit is the one drawn on top.
void Walk(SceneObject& o, const Rect& parentRect, bool inButton, Hits& hits) {
    if (!o.activeInHierarchy() || !BlocksHere(o)) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    Rect r = rt ? rt->RectInParent(parentRect) : parentRect;
    const int order = hits.order++;
    const bool button = o.GetComponent<Button>() != nullptr;
    if (rt && IsTarget(o)) {
        if (r.Contains(hits.point)) {
            hits.top = &o;
            hits.topOrder = order;
            hits.topInButton = inButton || button;
        } else if (IsClickableButton(o) && AtLeast(r, hits.minimum).Contains(hits.point)) {
            // Of several widened buttons around the point, the nearest one; on a tie the upper.
            const float d = DistanceToRect(r, hits.point);
            if (!hits.near || d <= hits.nearDistance) {
                hits.near = &o;
                hits.nearOrder = order;
                hits.nearDistance = d;
            }
        }
    }
    for (SceneObject* child : o.children()) Walk(*child, r, inButton || button, hits);
}

// A nested canvas is already walked as part of the outer one; listing it as well would search it
// twice.
bool UnderAnotherCanvas(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

SceneObject* RaycastTargetAt(Engine& engine, glm::vec2 screenPixel) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !UnderAnotherCanvas(c->object())) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder > b->sortOrder; });
    const float minimumPixels = TouchTargets::Of(engine).MinimumPixels();
    for (Canvas* c : canvases) {
        Hits hits;
        hits.point = c->ScreenToCanvas(screenPixel);
        hits.minimum = minimumPixels / c->scaleFactor();
        Walk(c->object(), Rect{{0.0f, 0.0f}, c->size()}, false, hits);
        // A widened button answers only over what is drawn under it and belongs to no button.
        if (hits.near && (!hits.top || (hits.nearOrder > hits.topOrder && !hits.topInButton))) return hits.near;
        if (hits.top) return hits.top;
    }
    return nullptr;
}

std::optional<Rect> TouchRect(const Button& button) {
    const RectTransform* rt = button.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return AtLeast(rt->screenRect(), TouchTargets::Of(button.engine()).MinimumPixels());
}

TouchTargets& TouchTargets::Of(Engine& engine) {
    return engine.State<TouchTargets>();
}

Button* ButtonAt(Engine& engine, glm::vec2 screenPixel) {
    // No climb to a parent button: whatever is drawn over a button answers for the press.
    SceneObject* top = RaycastTargetAt(engine, screenPixel);
    Button* b = top ? top->GetComponent<Button>() : nullptr;
    return b && b->enabled() && b->IsClickable() ? b : nullptr;
}

}  // namespace engine
