#include "platform/fx/particle_simulation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"

namespace engine {

ParticleSimulation& ParticleSimulation::Get() { return Get(Engine::Current()); }

ParticleSimulation& ParticleSimulation::Get(Engine& engine) {
    if (ParticleSimulation* s = engine.GetSystem<ParticleSimulation>()) return *s;
    return engine.AddSystem<ParticleSimulation>();
}

void ParticleSimulation::Add(ParticleEffect* effect) {
    if (std::find(effects_.begin(), effects_.end(), effect) == effects_.end()) effects_.push_back(effect);
}

void ParticleSimulation::Remove(ParticleEffect* effect) { std::erase(effects_, effect); }

void ParticleSimulation::AfterLateUpdate(Engine&, float dt, float) {
    for (ParticleEffect* e : effects_)
        if (e->isAlive()) e->Simulate(dt);
}

}  // namespace engine
