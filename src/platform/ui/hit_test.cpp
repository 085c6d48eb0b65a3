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

// Pre-order walk: the last object hit is the one drawn on top.
void Walk(SceneObject& o, const Rect& parentRect, glm::vec2 point, SceneObject*& top) {
    if (!o.activeInHierarchy() || !BlocksHere(o)) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    Rect r = rt ? rt->RectInParent(parentRect) : parentRect;
    if (rt && IsTarget(o) && r.Contains(point)) top = &o;
    for (SceneObject* child : o.children()) Walk(*child, r, point, top);
}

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
    for (Canvas* c : canvases) {
        SceneObject* top = nullptr;
        Walk(c->object(), Rect{{0.0f, 0.0f}, c->size()}, c->ScreenToCanvas(screenPixel), top);
        if (top) return top;
    }
    return nullptr;
}

Button* ButtonAt(Engine& engine, glm::vec2 screenPixel) {
    // No climb to a parent button: whatever is drawn over a button answers for the press.
    SceneObject* top = RaycastTargetAt(engine, screenPixel);
    Button* b = top ? top->GetComponent<Button>() : nullptr;
    return b && b->enabled() && b->IsClickable() ? b : nullptr;
}

}  // namespace engine
