/*
 * Builds JSON snapshots of the zombies and the battle for the state report. RegisterBattleReports
 * hands over functions, so the values are gathered when a report is asked for, not at
 * registration. Both builders only read the game's state and cope with there being no engine.
 */
#include "battle/zombies_report.h"

#include "battle/in_game_manager.h"
#include "battle/zombie_agent.h"
#include "battle/zombie_controller.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

// Attack is tested first, so it wins even if the agent still counts as pressing. A zombie without
// an agent reads as "walk".
const char* StateOf(const ZombieController& z) {
    if (z.attacking()) return "attack";
    const ZombieAgent* agent = z.nav.get();
    return agent && agent->pressing() ? "wait" : "walk";
}

}  // namespace

// With no engine or no pools the result is an empty array, so a reader can loop over it without a
// special case.
nlohmann::json ZombiesState() {
    nlohmann::json out = nlohmann::json::array();
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->GetSystem<engine::Pools>()) return out;
    for (engine::SceneObject* o : engine::Pools::Get().Spawned("Zombies")) {
        const ZombieController* z = o->GetComponent<ZombieController>();
        if (!z) continue;
        const glm::vec3 p = o->position();
        // Filled in place: the demo bot reads this every few frames, and a nested initialiser
        // list builds each value twice.
        nlohmann::json& entry = out.emplace_back(nlohmann::json::object());
        // The name comes from the kind's record, but hp is the live value, already scaled to the
        // level.
        entry["kind"] = z->zombieData.zombieName;
        entry["hp"] = z->hp;
        nlohmann::json& pos = entry["pos"] = nlohmann::json::array();
        pos.push_back(p.x);
        pos.push_back(p.y);
        pos.push_back(p.z);
        entry["attacking"] = z->attacking();
        entry["state"] = StateOf(*z);
    }
    return out;
}

// Gives JSON null, not an empty object, when no battle is recorded.
nlohmann::json BattleState() {
    if (!engine::Engine::CurrentOrNull()) return nullptr;
    const InGameManager* m = InGameManager::Recorded();
    if (!m) return nullptr;
    return {{"level", m->userData.level},
            {"wave", m->currentWave()},
            {"waves", m->listWave.size()},
            {"killed", m->totalOfZombieDead()},
            {"total", m->GetTotalZombieOfLevel()}};
}

void RegisterBattleReports() {
    engine::StateReport::Get().Register("zombies", [] { return ZombiesState(); });
    engine::StateReport::Get().Register("battle", [] { return BattleState(); });
}

}  // namespace battle
