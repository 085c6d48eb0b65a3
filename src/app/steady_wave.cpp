#include "app/steady_wave.h"

#include <random>

#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/tables.h"
#include "platform/pool/pools.h"

namespace app {

bool SpawnSteadyWave(engine::Engine& e, int count) {
    battle::InGameManager* manager = battle::InGameManager::Recorded(e);
    battle::PlayerController* gunner = battle::PlayerController::Existing(e);
    if (!manager || !gunner) return false;
    manager->listWave.clear();  // no waves of the level's own, and no ending
    gunner->hp = 1 << 30;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f);
    std::uniform_real_distribution<float> along(-8.5f, 28.0f);
    for (int i = 0; i < count; ++i) {
        const engine::Template kind{"Prefabs/Zombie/Zombie_" + data::waveSheet::GetPropertyName(i % 8)};
        engine::SceneObject* z = engine::Pools::Get(e).Spawn("Zombies", kind, glm::vec3(0.0f));
        if (!z) return false;
        z->SetPosition({across(rng), 0.0f, along(rng)});
        z->GetComponent<battle::ZombieController>()->hp = 1e30f;
    }
    return true;
}

}  // namespace app
