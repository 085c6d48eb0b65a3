#include "platform/fx/internal/particle_simulation.h"

#include <algorithm>
#include <limits>

#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"

namespace engine {

ParticleSimulation& ParticleSimulation::Get(Engine& engine) {
    if (ParticleSimulation* s = engine.GetSystem<ParticleSimulation>()) return *s;
    return engine.AddSystem<ParticleSimulation>();
}

ParticleSimulation::~ParticleSimulation() {
    // Effects that outlive the system (destroyed after it) must not reach back into it.
    for (ParticleEffect* e : effects_) {
        e->simIndex_ = -1;
        e->registeredWith_ = nullptr;
    }
}

void ParticleSimulation::Add(ParticleEffect* effect) {
    if (effect->simIndex_ >= 0) return;
    effect->simIndex_ = static_cast<int>(effects_.size());
    effect->registeredWith_ = this;
    effect->caughtUp_ = step_;
    effects_.push_back(effect);
    wakeClocks_.push_back(clock_);
    wakeSteps_.push_back(StepKey(step_ + 1));
}

void ParticleSimulation::Remove(ParticleEffect* effect) {
    const int at = effect->simIndex_;
    if (at < 0 || static_cast<size_t>(at) >= effects_.size() || effects_[at] != effect) return;
    ParticleEffect* last = effects_.back();
    effects_[at] = last;
    wakeClocks_[at] = wakeClocks_.back();
    wakeSteps_[at] = wakeSteps_.back();
    last->simIndex_ = at;
    effects_.pop_back();
    wakeClocks_.pop_back();
    wakeSteps_.pop_back();
    effect->simIndex_ = -1;
    effect->registeredWith_ = nullptr;
}

double ParticleSimulation::StepKey(uint64_t step) {
    return step == std::numeric_limits<uint64_t>::max() ? std::numeric_limits<double>::infinity()
                                                        : static_cast<double>(step);
}

void ParticleSimulation::WakeAt(const ParticleEffect* effect, double clock, uint64_t step) {
    const int at = effect->simIndex_;
    if (at >= 0 && static_cast<size_t>(at) < effects_.size() && effects_[at] == effect) {
        wakeClocks_[at] = clock;
        wakeSteps_[at] = StepKey(step);
    }
}

void ParticleSimulation::AfterLateUpdate(Engine&, float dt, float) {
    if (!(dt > 0.0f)) return;
    clock_ += dt;
    ++step_;
    steps_[step_ % kStepsKept] = dt;
    // The effects due are picked first and their memory asked for ahead: a busy fight wakes a few
    // hundred effects scattered over the heap, and each would otherwise wait on memory in turn.
    // Each effect's wake touches only itself, so waking them in the order picked changes nothing.
    due_.clear();
    const double* clocks = wakeClocks_.data();
    const double* steps = wakeSteps_.data();
    const double clock = clock_, step = static_cast<double>(step_);
    const size_t n = effects_.size();
    auto take = [&](size_t i) {
        const char* at = reinterpret_cast<const char*>(effects_[i]);
        for (size_t line = 0; line < std::min<size_t>(sizeof(ParticleEffect), 256); line += 64)
            __builtin_prefetch(at + line);
        due_.push_back(effects_[i]);
    };
    // Four at a time: most have none due, passed over with one branch on the group's answer.
    auto asleep = [&](size_t i) -> int { return clock < clocks[i] && step < steps[i]; };
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        if (asleep(i) & asleep(i + 1) & asleep(i + 2) & asleep(i + 3)) continue;
        for (size_t k = i; k < i + 4; ++k)
            if (!asleep(k)) take(k);
    }
    for (; i < n; ++i)
        if (!asleep(i)) take(i);
    constexpr size_t kAhead = 4;
    for (size_t k = 0; k < due_.size(); ++k) {
        if (k + kAhead < due_.size()) __builtin_prefetch(due_[k + kAhead]->cohorts_.data());
        ParticleEffect* e = due_[k];
        e->Wake();
        if (!e->isAlive()) Remove(e);
    }
}

}  // namespace engine
