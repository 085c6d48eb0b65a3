#pragma once
// The component a widget builder is known to have added; aborts the test program otherwise.
#include <cstdlib>

#include "platform/core/scene_object.h"

template <class T>
T& Part(const engine::SceneObject& object) {
    T* part = object.GetComponent<T>();
    if (!part) std::abort();
    return *part;
}
