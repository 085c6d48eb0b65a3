#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace engine {

AnimationSystem& AnimationSystem::Get() {
    return Get(Engine::Current());
}

AnimationSystem& AnimationSystem::Get(Engine& engine) {
    if (AnimationSystem* s = engine.GetSystem<AnimationSystem>()) return *s;
    return engine.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    std::erase(animators_, animator);
}

void AnimationSystem::AfterUpdate(Engine&, float dt) {
    for (Animator* a : animators_) a->Advance(dt);
}

}  // namespace engine
