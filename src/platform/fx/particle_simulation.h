#pragma once
// Advances every live particle effect once per frame after LateUpdate, in scaled time, so effects
// freeze while the game is paused.
//
// Only effects with something to do are listed: an effect joins when it plays and leaves once it
// has stopped and its last particle died (or when it is disabled), each in constant time. Idle
// pooled effects cost nothing per frame.
#include <vector>

#include "platform/core/system.h"

namespace engine {

class ParticleEffect;

class ParticleSimulation : public System {
public:
    static ParticleSimulation& Get();  // of the running engine (added on first use)
    static ParticleSimulation& Get(Engine& engine);

    ~ParticleSimulation() override;

    void Add(ParticleEffect* effect);
    void Remove(ParticleEffect* effect);
    // The effects playing or with particles out, in no particular order.
    const std::vector<ParticleEffect*>& effects() const { return effects_; }

    void AfterLateUpdate(Engine& engine, float dt, float unscaledDt) override;

private:
    std::vector<ParticleEffect*> effects_;
};

}  // namespace engine
