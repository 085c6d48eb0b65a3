#include "battle/hit_fx_controller.h"

#include "platform/core/scene_object.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"

namespace battle {

void HitFxController::OnEnable() {
    if (auto* fx = GetComponent<engine::ParticleEffect>()) fx->Play();
    StartRoutine(WaitForDespawn());
}

engine::Routine HitFxController::WaitForDespawn() {
    co_await engine::Seconds(kLifetime);
    engine::Pools::Get(engine()).Despawn("FxPool", &object());
}

}  // namespace battle
