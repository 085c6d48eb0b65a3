#pragma once
// Settings that apply to a rectangle and everything it holds: an alpha that multiplies the
// colours of its images and texts, and switches for the pointer.
#include "platform/core/component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;          // [Limit: 0..1]
    bool interactable = true;    // false: the buttons inside do not click
    bool blocksRaycasts = true;  // false: the widgets inside are invisible to the pointer
};

// Product of the alphas of the enabled CanvasGroups on the object and above it.
float GroupAlpha(const SceneObject& object);
// False when an enabled CanvasGroup on the object or above it says so.
bool GroupInteractable(const SceneObject& object);

}  // namespace engine
