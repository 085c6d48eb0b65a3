#include "battle/zombie_agent.h"

#include "platform/core/engine.h"

namespace battle {

ZombieCrowd& ZombieCrowd::Get() { return Get(engine::Engine::Current()); }
ZombieCrowd& ZombieCrowd::Get(engine::Engine& e) {
    if (auto* s = e.GetSystem<ZombieCrowd>()) return *s;
    return e.AddSystem<ZombieCrowd>();
}
bool ZombieCrowd::Bake(const engine::NavGeometry&, const engine::NavCrowdSettings&) { return false; }
void ZombieCrowd::Clear() {}
void ZombieCrowd::AfterUpdate(engine::Engine&, float) {}
void ZombieCrowd::SceneUnloading(engine::Engine&) {}
void ZombieCrowd::Join(ZombieAgent&) {}
void ZombieCrowd::Leave(ZombieAgent&) {}

void ZombieAgent::SetSpeed(float) {}
void ZombieAgent::SetDestination(const glm::vec3&) {}
void ZombieAgent::Warp(const glm::vec3&) {}
void ZombieAgent::OnEnable() {}
void ZombieAgent::OnDisable() {}
void ZombieAgent::Prepare(engine::NavCrowd&) {}
void ZombieAgent::Follow(engine::NavCrowd&) {}

}  // namespace battle
