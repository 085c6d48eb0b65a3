#include "battle/zombies_report.h"

#include "battle/in_game_manager.h"
#include "battle/zombie_agent.h"
#include "battle/zombie_controller.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "platform/pool/pools.h"

namespace battle {
namespace {

const char* StateOf(const ZombieController& z) {
    if (z.attacking()) return "attack";
    const ZombieAgent* agent = z.nav.get();
    return agent && agent->pressing() ? "wait" : "walk";
}

}  // namespace

nlohmann::json ZombiesState() {
    nlohmann::json out = nlohmann::json::array();
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->GetSystem<engine::Pools>()) return out;
    for (engine::SceneObject* o : engine::Pools::Get().Spawned("Zombies")) {
        const ZombieController* z = o->GetComponent<ZombieController>();
        if (!z) continue;
        const glm::vec3 p = o->position();
        out.push_back({{"kind", z->zombieData.zombieName},
                       {"hp", z->hp},
                       {"pos", {p.x, p.y, p.z}},
                       {"attacking", z->attacking()},
                       {"state", StateOf(*z)}});
    }
    return out;
}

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
    engine::StateReport::Register("zombies", [] { return ZombiesState(); });
    engine::StateReport::Register("battle", [] { return BattleState(); });
}

}  // namespace battle
