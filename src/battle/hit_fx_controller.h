#pragma once
// A one-shot hit effect: plays its particles and goes back to "FxPool" half a second later.
#include <cstdint>
#include <deque>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace battle {

class HitFxController : public engine::Component {
public:
    static constexpr float kLifetime = 0.5f;  // [Units: s of game time]

    void OnEnable() override;

private:
    friend class HitFxReturns;
    uint32_t life_ = 0;  // counts the enables, so a return queued for an earlier life is dropped
};

// The effects waiting to go back. They all wait the same span, so the queue stays in time order
// and a frame looks only at those due: a busy fight has thousands out, and a routine for each
// cost more than the effects themselves.
class HitFxReturns : public engine::System {
public:
    static HitFxReturns& Get(engine::Engine& e);

    void Queue(HitFxController& fx, double due);
    size_t waiting() const { return queue_.size(); }

    // Due ones go back after Update, in the frame a timed routine would have woken.
    void AfterUpdate(engine::Engine& e, float dt) override;
    void SceneUnloading(engine::Engine&) override { queue_.clear(); }

private:
    struct Entry {
        double due;
        engine::Ref<HitFxController> fx;
        uint32_t life;
    };
    std::deque<Entry> queue_;
};

}  // namespace battle
