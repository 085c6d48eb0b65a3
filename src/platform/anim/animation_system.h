#pragma once
// Advances every enabled animator once per frame, after Update (so parameters set in Update show
// in the same frame's pose), in creation order of their enabling.
#include <cstddef>
#include <vector>

#include "platform/core/system.h"

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    static AnimationSystem& Get();  // of the running engine (added on first use)
    static AnimationSystem& Get(Engine& engine);

    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return animators_.size(); }

    void AfterUpdate(Engine& engine, float dt) override;

private:
    std::vector<Animator*> animators_;
};

}  // namespace engine
