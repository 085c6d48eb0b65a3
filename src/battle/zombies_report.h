#pragma once
// The "zombies" state reporter: every zombie out of the pool as {kind, hp, pos, attacking}.
#include <nlohmann/json.hpp>

namespace battle {

nlohmann::json ZombiesState();
// Registers ZombiesState under "zombies"; repeated calls are harmless.
void RegisterZombiesReport();

}  // namespace battle
