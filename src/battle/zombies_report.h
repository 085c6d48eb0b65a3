#pragma once
// Tools' state for the battle:
//   "zombies": every zombie out of the pool as {kind, hp, pos, attacking, state}, state being
//              "walk", "wait" (held back by the zombies in front) or "attack"
//   "battle":  {level, wave, waves, killed, total} of the running level; absent outside a level
#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace battle {

nlohmann::json ZombiesState(engine::Engine& e);
nlohmann::json BattleState(engine::Engine& e);
// Registers both reporters; repeated calls are harmless.
void RegisterBattleReports(engine::Engine& e);

}  // namespace battle
