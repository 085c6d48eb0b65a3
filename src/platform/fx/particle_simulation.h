#pragma once
// Advances every live particle effect once per frame after LateUpdate, in scaled time, so effects
// freeze while the game is paused.
#include <vector>

#include "platform/core/system.h"

namespace engine {

class ParticleEffect;

class ParticleSimulation : public System {
public:
    static ParticleSimulation& Get();                // of the running engine (added on first use)
    static ParticleSimulation& Get(Engine& engine);

    void Add(ParticleEffect* effect);
    void Remove(ParticleEffect* effect);
    const std::vector<ParticleEffect*>& effects() const { return effects_; }

    void AfterLateUpdate(Engine& engine, float dt, float unscaledDt) override;

private:
    std::vector<ParticleEffect*> effects_;
};

}  // namespace engine
