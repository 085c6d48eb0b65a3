#pragma once
// The level's spawner: places the zombies of each kind of a wave one after another on the
// spawn line across the road, each kind on its own schedule.
#include <glm/glm.hpp>

#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/routine.h"
#include "platform/pool/templates.h"

namespace battle {

class SpawnZombieController : public data::Singleton<SpawnZombieController> {
public:
    // x: half-width of the spawn line; y: its z coordinate. A scene setting.
    glm::vec2 spawnPos{4.0f, 60.0f};

    // Starts a chain placing `numCountDown` zombies of `tmpl`, one per interval for `numOfZombie`.
    void Spawn(const engine::Template& tmpl, const data::ZombieData& zombieData, int numOfZombie, int numCountDown);

    // Seconds between two zombies of a kind with `numOfZombie` in the wave.
    static float SpawnInterval(int numOfZombie);

    std::string TypeName() const override { return "SpawnZombieController"; }

private:
    engine::Routine SpawnZombie(engine::Template tmpl, data::ZombieData zombieData, int numOfZombies, int numCountDown);
};

}  // namespace battle
