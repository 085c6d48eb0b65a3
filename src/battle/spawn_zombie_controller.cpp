#include "battle/spawn_zombie_controller.h"

namespace battle {

void SpawnZombieController::Spawn(const engine::Template&, const ZombieData&, int, int) {}
float SpawnZombieController::SpawnInterval(int numOfZombie) {
    const float n = static_cast<float>(numOfZombie);
    return (n * 5.0f / 15.0f + 20.0f) / n;
}
engine::Routine SpawnZombieController::SpawnZombie(engine::Template, ZombieData, int, int) { co_return; }

}  // namespace battle
