/*
 * Holds plain pointers to the registered animators and steps them from AfterUpdate. Each animator
 * stores its own slot in this list, so Remove can null that entry without searching or shifting
 * the others, and AfterUpdate squeezes the nulls out before stepping. ReadPoses turns pose writing
 * on for good.
 */
#include "platform/anim/internal/animation_system.h"

#include "platform/anim/animator.h"
#include "platform/core/engine.h"

namespace engine {

AnimationSystem& AnimationSystem::Get(Engine& engine) {
    if (AnimationSystem* s = engine.GetSystem<AnimationSystem>()) return *s;
    return engine.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator* animator) {
    if (animator->registeredWith_ == this) return;
    animator->registeredWith_ = this;
    animator->systemSlot_ = animators_.size();
    animators_.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    if (animator->registeredWith_ != this) return;
    animator->registeredWith_ = nullptr;
    const size_t at = animator->systemSlot_;
    if (at >= animators_.size() || animators_[at] != animator) return;
    animators_[at] = nullptr;
    ++holes_;
}

void AnimationSystem::ReadPoses() {
    if (posesRead_) return;
    posesRead_ = true;
    for (Animator* a : animators_)
        if (a) a->ApplyPose();
}

void AnimationSystem::AfterUpdate(Engine&, float dt) {
    // Closing the holes keeps the order in which the animators were enabled.
    if (holes_ > 0) {
        size_t w = 0;
        for (Animator* a : animators_) {
            if (!a) continue;
            // The stored slot must follow the move, or a later Remove would fail its slot check
            // and leave the pointer listed.
            a->systemSlot_ = w;
            animators_[w++] = a;
        }
        animators_.resize(w);
        holes_ = 0;
    }
    // An index stays valid if the list grows during the loop.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Advance(dt, posesRead_);
}

}  // namespace engine
