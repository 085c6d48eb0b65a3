#pragma once
// Advances every enabled animator once per frame, after Update (so parameters set in Update show
// in the same frame's pose), in creation order of their enabling.
//
// Poses are written only once something reads the bones (the renderer says so as it draws): a
// headless game runs the same state machines and leaves the bones where they are.
#include <cstddef>
#include <vector>

#include "platform/core/system.h"

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    static AnimationSystem& Get(Engine& engine);

    // Each in constant time: a removed animator leaves a hole, closed on the next frame.
    void Add(Animator* animator);
    void Remove(Animator* animator);
    size_t count() const { return animators_.size() - holes_; }

    // The bones are read from now on: writes every animator's pose at once, then every frame.
    void ReadPoses();

    void AfterUpdate(Engine& engine, float dt) override;

private:
    std::vector<Animator*> animators_;  // null where one left
    size_t holes_ = 0;
    bool posesRead_ = false;
};

}  // namespace engine
