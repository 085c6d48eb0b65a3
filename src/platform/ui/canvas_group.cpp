/*
 * Combines the settings of the enabled CanvasGroups on an object and its ancestors, walking up the
 * parents with one shared helper.
 */
#include "platform/ui/internal/canvas_group.h"

#include "platform/core/scene_object.h"

namespace engine {
namespace {

// Stops at the first group that fails the test; without groups the answer is true.
template <class F>
bool AllGroups(const SceneObject& object, F&& test) {
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !test(*g)) return false;
    return true;
}

}  // namespace

float GroupAlpha(const SceneObject& object) {
    float alpha = 1.0f;
    AllGroups(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        // Answering true keeps the walk going to the root.
        return true;
    });
    return alpha;
}

bool GroupInteractable(const SceneObject& object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.interactable; });
}

}  // namespace engine
