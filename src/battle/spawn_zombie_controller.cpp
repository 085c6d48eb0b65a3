/*
 * Places a wave's zombies through a chain of routines: each link spawns one, waits the interval
 * and starts the next with the count lowered by one. Separate calls to Spawn run as independent
 * chains.
 */
#include "battle/spawn_zombie_controller.h"

#include "battle/in_game_manager.h"
#include "battle/zombie_controller.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"

namespace battle {

void SpawnZombieController::Spawn(const engine::Template& tmpl, const data::ZombieData& zombieData, int numOfZombie,
                                  int numCountDown) {
    StartRoutine(SpawnZombie(tmpl, zombieData, numOfZombie, numCountDown));
}

float SpawnZombieController::SpawnInterval(int numOfZombie) {
    const float n = static_cast<float>(numOfZombie);
    // The wave's total time grows slowly with its size, so bigger waves come denser: 15 zombies
    // give 25 / 15, about 1.67 s, and 30 give 30 / 30 = 1 s. The count must not be 0.
    return (n * 5.0f / 15.0f + 20.0f) / n;
}

// Parameters are taken by value because the routine goes on after the caller's references may have
// ended.
engine::Routine SpawnZombieController::SpawnZombie(engine::Template tmpl, data::ZombieData zombieData, int numOfZombies,
                                                   int numCountDown) {
    // A count of 0 would divide by zero below and place nothing anyway.
    if (numOfZombies <= 0 || numCountDown <= 0) co_return;
    engine::SceneObject* zombie = engine::Pools::Get(engine()).Spawn("Zombies", tmpl, glm::vec3(0.0f));
    if (zombie) zombie->Rotate(glm::vec3(0.0f, 180.0f, 0.0f));
    --numCountDown;
    const float x = engine().random().Range(-spawnPos.x, spawnPos.x);
    // Reported even when the pool returned no object, so the manager's tally follows the schedule.
    if (InGameManager* manager = InGameManager::Recorded(engine())) manager->UpdateZombieSpawn();
    if (zombie) zombie->SetPosition(glm::vec3(x, 0.0f, spawnPos.y));
    co_await engine::Seconds(SpawnInterval(numOfZombies));
    if (numCountDown > 0) StartRoutine(SpawnZombie(std::move(tmpl), std::move(zombieData), numOfZombies, numCountDown));
}

}  // namespace battle
