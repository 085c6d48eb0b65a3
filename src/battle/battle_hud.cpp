/*
 * Finds the running scene's HUD by searching its active objects and remembers it, so later calls
 * skip the search.
 */
#include "battle/battle_hud.h"

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace battle {

BattleHud* BattleHud::Instance() {
    // Many zombies ask every frame: remember the last HUD until its scene goes.
    static engine::Ref<engine::Component> cachedComponent;
    // A plain pointer cannot tell that its HUD has gone; the Ref above can, so both are tested
    // together.
    static BattleHud* cached = nullptr;
    if (cachedComponent && cached) return cached;
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e) return nullptr;
    cached = nullptr;
    cachedComponent.Reset();
    e->ForEachObject([&](engine::SceneObject& o) {
        // The walk continues after a match, so this keeps the first HUD found.
        if (cached || !o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (auto* hud = dynamic_cast<BattleHud*>(c.get())) {
                cached = hud;
                cachedComponent.Reset(c.get());
                return;
            }
        }
    });
    return cached;
}

}  // namespace battle
