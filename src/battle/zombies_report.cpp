/*
 * Turns the running battle into JSON for the engine's state reports. Registration stores two
 * callbacks, each building its value afresh from live objects when called, so nothing is cached
 * between reads. One walks the spawned zombies and the other reads the recorded battle manager.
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

// Attacking is tested first, so a zombie that bites while its agent is pressing still reads
// "attack"; one without an agent reads "walk".
const char* StateOf(const ZombieController& z) {
    if (z.attacking()) return "attack";
    const ZombieAgent* agent = z.nav.get();
    return agent && agent->pressing() ? "wait" : "walk";
}

}  // namespace

nlohmann::json ZombiesState(engine::Engine& e) {
    nlohmann::json out = nlohmann::json::array();
    // Gives an empty list, not null, when the engine has no pools.
    if (!e.GetSystem<engine::Pools>()) return out;
    for (engine::SceneObject* o : engine::Pools::Get(e).Spawned("Zombies")) {
        const ZombieController* z = o->GetComponent<ZombieController>();
        if (!z) continue;
        const glm::vec3 p = o->position();
        // Filled in place: the demo bot reads this every few frames, and a nested initialiser
        // list builds each value twice.
        nlohmann::json& entry = out.emplace_back(nlohmann::json::object());
        // The reference points into the array's storage, which the next emplace_back may move, so
        // it is used only within this pass.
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

nlohmann::json BattleState(engine::Engine& e) {
    const InGameManager* m = InGameManager::Recorded(e);
    // A null pointer converts to a JSON null here.
    if (!m) return nullptr;
    return {{"level", m->userData.level},
            {"wave", m->currentWave()},
            {"waves", m->listWave.size()},
            {"killed", m->totalOfZombieDead()},
            {"total", m->GetTotalZombieOfLevel()}};
}

// The engine's reporters read the engine they were registered with.
void RegisterBattleReports(engine::Engine& e) {
    engine::StateReport::Get(e).Register("zombies", [&e] { return ZombiesState(e); });
    engine::StateReport::Get(e).Register("battle", [&e] { return BattleState(e); });
}

}  // namespace battle
