#pragma once
// Runs every live particle effect after LateUpdate, in scaled time, so effects freeze while the
// game is paused.
//
// Only effects with something to do are listed: an effect joins when it plays and leaves once it
// has stopped and its last particle died (or when it is disabled), each in constant time. Each
// says when it next needs a look (an emission due, the end of its cycle, its particles dying), and
// a step wakes only those; particles move when something reads them, from the steps kept here.
#include <cstdint>
#include <vector>

#include "platform/core/system.h"

namespace engine {

class ParticleEffect;

class ParticleSimulation : public System {
public:
    static ParticleSimulation& Get(Engine& engine);

    ~ParticleSimulation() override;

    void Add(ParticleEffect* effect);
    void Remove(ParticleEffect* effect);
    // The effects playing or with particles out, in no particular order.
    const std::vector<ParticleEffect*>& effects() const { return effects_; }

    void AfterLateUpdate(Engine& engine, float dt, float unscaledDt) override;

    // Game time run by the simulation, and its steps, counted from 1.
    double clock() const { return clock_; }
    uint64_t step() const { return step_; }
    // The time of one of the last kStepsKept steps.
    static constexpr uint64_t kStepsKept = 1024;
    float StepTime(uint64_t step) const { return steps_[step % kStepsKept]; }
    // An effect's next look: at the first step whose clock reaches `clock` or that is `step`.
    void WakeAt(const ParticleEffect* effect, double clock, uint64_t step);

private:
    std::vector<ParticleEffect*> effects_;
    // When each effect (by its place) next needs a look, in two plain arrays: a step looks
    // through all of them and wakes few.
    // Steps are held as doubles (exact this side of 2^53, infinity for never), so both arrays
    // are compared alike, a few effects at once.
    std::vector<double> wakeClocks_;
    std::vector<double> wakeSteps_;
    static double StepKey(uint64_t step);
    std::vector<ParticleEffect*> due_;  // scratch of a step: the effects it wakes
    std::vector<float> steps_ = std::vector<float>(kStepsKept, 0.0f);
    double clock_ = 0.0;
    uint64_t step_ = 0;
};

}  // namespace engine
