/*
 * Every enable plays the particles and queues a return to the pool, stamped with the object's
 * current life number. After Update, the entries that have come due are taken from the front of
 * the queue. An entry acts only if its effect still exists, is active and is still in that life.
 */
#include "battle/hit_fx_controller.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/fx/particle_effect.h"
#include "platform/pool/pools.h"

namespace battle {

void HitFxController::OnEnable() {
    if (auto* fx = GetComponent<engine::ParticleEffect>()) fx->Play();
    ++life_;
    engine::Engine& e = engine();
    HitFxReturns::Get(e).Queue(*this, e.time().time + kLifetime);
}

HitFxReturns& HitFxReturns::Get(engine::Engine& e) {
    if (auto* s = e.GetSystem<HitFxReturns>()) return *s;
    return e.AddSystem<HitFxReturns>();
}

void HitFxReturns::Queue(HitFxController& fx, double due) {
    queue_.push_back({due, engine::Ref<HitFxController>(fx), fx.life_});
}

void HitFxReturns::AfterUpdate(engine::Engine& e, float) {
    const double now = e.time().time;
    engine::Pools* pools = nullptr;
    while (!queue_.empty() && queue_.front().due <= now) {
        // Copied out, since pop_front destroys the element a reference would point to.
        const Entry entry = queue_.front();
        queue_.pop_front();
        HitFxController* fx = entry.fx.get();
        // Put away since, or taken out again for a new hit: that life has a return of its own.
        if (!fx || fx->life_ != entry.life || !fx->object().activeInHierarchy()) continue;
        // Looked up at the first real return, so frames with nothing due skip it.
        if (!pools) pools = &engine::Pools::Get(e);
        pools->Despawn("FxPool", &fx->object());
    }
}

}  // namespace battle
