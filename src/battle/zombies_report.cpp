#include "battle/zombies_report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
#include "platform/core/engine.h"
#include "platform/core/state_report.h"
#include "platform/pool/pools.h"

namespace battle {

namespace {

// A zombie held up behind another that stands (attacking or held up itself) within this
// distance, nearer the gunner, is waiting rather than walking. [Units: world units]
constexpr float kQueueGap = 1.4f;

struct Seen {
    const ZombieController* zombie;
    glm::vec3 pos;
    const char* state = "walk";
};

// Zombies walk down the road towards lower z: the front of a queue is settled first.
void TellWaitersFromWalkers(std::vector<Seen>& seen) {
    std::vector<Seen*> byFront;
    for (Seen& s : seen) byFront.push_back(&s);
    std::sort(byFront.begin(), byFront.end(), [](const Seen* a, const Seen* b) { return a->pos.z < b->pos.z; });
    for (size_t i = 0; i < byFront.size(); ++i) {
        Seen& z = *byFront[i];
        if (z.zombie->attacking()) {
            z.state = "attack";
            continue;
        }
        for (size_t j = 0; j < i; ++j) {
            const Seen& ahead = *byFront[j];
            if (ahead.state != std::string_view("walk") && glm::distance(ahead.pos, z.pos) < kQueueGap) {
                z.state = "wait";
                break;
            }
        }
    }
}

}  // namespace

nlohmann::json ZombiesState() {
    nlohmann::json out = nlohmann::json::array();
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (!e || !e->GetSystem<engine::Pools>()) return out;
    std::vector<Seen> seen;
    for (engine::SceneObject* o : engine::Pools::Get().Spawned("Zombies"))
        if (const ZombieController* z = o->GetComponent<ZombieController>()) seen.push_back({z, o->position()});
    TellWaitersFromWalkers(seen);
    for (const Seen& s : seen) {
        out.push_back({{"kind", s.zombie->zombieData.zombieName},
                       {"hp", s.zombie->hp},
                       {"pos", {s.pos.x, s.pos.y, s.pos.z}},
                       {"attacking", s.zombie->attacking()},
                       {"state", s.state}});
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
