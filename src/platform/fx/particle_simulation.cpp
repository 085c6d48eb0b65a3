#include "platform/fx/particle_simulation.h"

#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"

namespace engine {

ParticleSimulation& ParticleSimulation::Get() {
    return Get(Engine::Current());
}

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
    wakes_.push_back({clock_, step_ + 1});
}

void ParticleSimulation::Remove(ParticleEffect* effect) {
    const int at = effect->simIndex_;
    if (at < 0 || static_cast<size_t>(at) >= effects_.size() || effects_[at] != effect) return;
    ParticleEffect* last = effects_.back();
    effects_[at] = last;
    wakes_[at] = wakes_.back();
    last->simIndex_ = at;
    effects_.pop_back();
    wakes_.pop_back();
    effect->simIndex_ = -1;
    effect->registeredWith_ = nullptr;
}

void ParticleSimulation::WakeAt(const ParticleEffect* effect, double clock, uint64_t step) {
    const int at = effect->simIndex_;
    if (at >= 0 && static_cast<size_t>(at) < wakes_.size() && effects_[at] == effect) wakes_[at] = {clock, step};
}

void ParticleSimulation::AfterLateUpdate(Engine&, float dt, float) {
    if (!(dt > 0.0f)) return;
    clock_ += dt;
    ++step_;
    steps_[step_ % kStepsKept] = dt;
    // Swap-removal moves the last effect into the hole, so the index stays put after one.
    for (size_t i = 0; i < effects_.size();) {
        if (clock_ < wakes_[i].clock && step_ < wakes_[i].step) {
            ++i;
            continue;
        }
        ParticleEffect* e = effects_[i];
        e->Wake();
        if (e->isAlive())
            ++i;
        else
            Remove(e);
    }
}

}  // namespace engine
