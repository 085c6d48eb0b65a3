/*
 * Finds the HUD by scanning the scene's active objects, then answers later calls from a record
 * kept in the engine's state.
 */
#include "battle/battle_hud.h"

#include "platform/core/engine.h"
#include "platform/core/ref.h"

namespace battle {

namespace {

// Many zombies ask every frame: the engine remembers the last HUD until its scene goes.
struct HudRecord {
    engine::Ref<engine::Component> component;
    // Usable only while `component`, the same object seen as a component, still holds; the two are
    // set together.
    BattleHud* hud = nullptr;
};

}  // namespace

BattleHud* BattleHud::Instance() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? Instance(*e) : nullptr;
}

BattleHud* BattleHud::Instance(engine::Engine& e) {
    HudRecord& record = e.State<HudRecord>();
    if (record.component && record.hud) return record.hud;
    record.hud = nullptr;
    record.component.Reset();
    e.ForEachObject([&](engine::SceneObject& o) {
        // The first match wins; activity is checked only here, not on a remembered HUD.
        if (record.hud || !o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (auto* hud = dynamic_cast<BattleHud*>(c.get())) {
                record.hud = hud;
                record.component.Reset(c.get());
                return;
            }
        }
    });
    // A null result is not remembered, so the next call scans again.
    return record.hud;
}

}  // namespace battle
