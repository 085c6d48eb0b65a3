#include "app/steady_wave.h"

#include <chrono>
#include <random>

#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/tables.h"
#include "platform/core/engine.h"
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

bool KeepSupportsFiring(engine::Engine& e) {
    battle::InGameManager* manager = battle::InGameManager::Recorded(e);
    if (!manager) return false;
    // A request while a support is on is refused and changes nothing.
    manager->StartActiveCanon();
    manager->StartActiveAirCraft();
    return true;
}

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// From the home screen into Level_1, the steady crowd spawned and 60 frames of the fight played.
bool EnterSteadyFight(engine::Engine& engine, int count) {
    for (int i = 0; i < 600 && engine.activeScene() != "MainHome"; ++i) engine.Tick(kFrame);
    if (engine.activeScene() != "MainHome") return false;
    engine.LoadScene("Level_1");
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    if (engine.activeScene() != "Level_1" || !SpawnSteadyWave(engine, count)) return false;
    for (int i = 0; i < 60; ++i) {
        KeepSupportsFiring(engine);
        engine.Tick(kFrame);
    }
    return true;
}
}  // namespace

std::vector<double> TimeSteadyTicks(engine::Engine& engine, int count, int frames) {
    std::vector<double> times;
    // The same fight once through untimed, then home and into it again: a browser compiles each
    // function of the game on its first call, and once more optimised when it runs hot, while
    // native code comes compiled. Both sides rehearse, so both time the fight's steady cost.
    if (!EnterSteadyFight(engine, count)) return times;
    for (int i = 0; i < frames; ++i) {
        KeepSupportsFiring(engine);
        engine.Tick(kFrame);
    }
    engine.LoadScene("MainHome");
    if (!EnterSteadyFight(engine, count)) return times;
    // Back-to-back stamps, so the times add up to the whole run even where the clock is coarse
    // (a browser's is, to a tenth of a millisecond).
    times.reserve(static_cast<size_t>(frames));
    auto last = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        KeepSupportsFiring(engine);
        engine.Tick(kFrame);
        const auto now = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    return times;
}

}  // namespace app
