// Cost of one battle frame under load, and how fast the headless game plays a whole level.
// The scene is the game's own: installed as the program installs it, in a temporary data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "battle/bullet_controller.h"
#include "battle/in_game_manager.h"
#include "battle/player_controller.h"
#include "battle/zombie_agent.h"
#include "battle/zombie_controller.h"
#include "data/tables.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/pool/pools.h"
#include "platform/store/save_store.h"
#include "scenes/game_setup.h"
#include "support/temp_folder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A temporary data folder and an engine with the game installed in it; the folder goes with it.
class Game {
public:
    Game() {
        engine_ = std::make_unique<engine::Engine>(7);
        scenes::GameOptions options;
        options.dataDir = folder_.path.string();
        ok_ = scenes::InstallGame(*engine_, options, error_);
        if (ok_) {
            engine_->LoadScene(scenes::kFirstScene);
            engine_->Tick(kFrame);  // the loading scene builds the profile when it starts
        }
    }
    ~Game() { engine_.reset(); }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    engine::Engine& engine() { return *engine_; }

    // Enters a level scene and runs its first frames, so every component has started.
    void Enter(const std::string& scene) {
        engine_->LoadScene(scene);
        engine_->Tick(kFrame);
        engine_->Tick(kFrame);
    }

private:
    testsupport::TempFolder folder_{"roadhold-bench"};  // goes last, after what writes in it
    std::unique_ptr<engine::Engine> engine_;
    std::string error_;
    bool ok_ = false;
};

// Lets the profile own the five-bullet shotgun, so the gunner can switch to it in the level.
bool BuyShotgun(engine::Engine& e) {
    engine::SaveStore saves(engine::Database::Get(e));
    engine::LoadResult profile = saves.Load("key_user_data");
    if (!profile.status.ok || profile.value["listGun"].size() < 2) return false;
    profile.value["listGun"][1]["bought"] = true;
    return saves.Store("key_user_data", profile.value).ok;
}

// Touch-style bullets from a couple of units in front of random zombies, as a tap would fire
// them, until `count` are out; answers how many it fired.
int TopUpBullets(battle::InGameManager& manager, std::mt19937& rng, size_t count) {
    engine::Pools& pools = engine::Pools::Get(manager.engine());
    const auto zombies = pools.Spawned("Zombies");
    if (zombies.empty()) return 0;
    int fired = 0;
    std::uniform_int_distribution<size_t> pick(0, zombies.size() - 1);
    std::uniform_real_distribution<float> back(2.0f, 8.0f);
    for (size_t out = pools.SpawnedCount("Bullets"); out < count; ++out) {
        const glm::vec3 at = zombies[pick(rng)]->position() + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 from = at - glm::vec3(0.0f, 0.0f, back(rng)) + glm::vec3(0.0f, 1.0f, 0.0f);
        engine::SceneObject* b = pools.Spawn("Bullets", manager.bullet, from);
        if (!b) return fired;
        ++fired;
        b->LookAt(at);
        if (auto* bullet = b->GetComponent<battle::BulletController>()) bullet->isTouch = true;
        if (auto* body = b->GetComponent<engine::Rigidbody>()) body->velocity = glm::normalize(at - from) * 75.0f;
    }
    return fired;
}

void BM_BattleFrame(benchmark::State& state) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    if (!BuyShotgun(game.engine())) {
        state.SkipWithError("no profile to give the shotgun to");
        return;
    }
    game.Enter("Level_2");
    battle::InGameManager* manager = battle::InGameManager::Recorded(game.engine());
    battle::PlayerController* gunner = battle::PlayerController::Existing(game.engine());
    if (!manager || !gunner) {
        state.SkipWithError("the level has no battle");
        return;
    }
    // The crowd below is the whole load: no waves of the level's own, and no ending.
    manager->listWave.clear();
    if (gunner->SwitchGun() != 1) {
        state.SkipWithError("the gunner did not take the shotgun");
        return;
    }
    gunner->hp = 1 << 30;

    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-6.0f, 6.0f);
    std::uniform_real_distribution<float> along(-8.5f, 30.0f);
    for (int i = 0; i < n; ++i) {
        const engine::Template kind{"Prefabs/Zombie/Zombie_" + data::waveSheet::GetPropertyName(i % 8)};
        engine::SceneObject* z = engine::Pools::Get(game.engine()).Spawn("Zombies", kind, glm::vec3(0.0f));
        if (!z) continue;
        z->SetPosition({across(rng), 0.0f, along(rng)});
        z->GetComponent<battle::ZombieController>()->hp = 1e30f;  // the crowd stays the same size
    }
    // Second argument 0: the crowd and the gunner's own shotgun only. 1: the full load.
    const bool full = state.range(1) != 0;
    int fired = 0;
    auto frame = [&] {
        if (!full) return;
        // Both cannons and the strike stay on: each is started again the moment its period ends.
        manager->StartActiveCanon();
        manager->StartActiveAirCraft();
        fired += TopUpBullets(*manager, rng, 200);
    };
    for (int i = 0; i < 60; ++i) {  // pools filled, weapons firing, the front rows at the line
        frame();
        game.engine().Tick(kFrame);
    }
    double bullets = 0, attacking = 0, routines = 0;
    fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame();
        bullets += static_cast<double>(engine::Pools::Get(game.engine()).SpawnedCount("Bullets"));
        routines += static_cast<double>(game.engine().routines().Pending());
        state.ResumeTiming();
        game.engine().Tick(kFrame);
    }
    double walking = 0;
    for (engine::SceneObject* z : engine::Pools::Get(game.engine()).Spawned("Zombies")) {
        attacking += z->GetComponent<battle::ZombieController>()->attacking() ? 1 : 0;
        const auto* agent = z->GetComponent<battle::ZombieAgent>();
        walking += agent && agent->HasAgent() ? 1 : 0;
    }
    // Zombies the crowd took in; beyond its capacity the rest stand and ask again every step.
    state.counters["with_agent"] = walking;
    state.counters["zombies_out"] = static_cast<double>(engine::Pools::Get(game.engine()).SpawnedCount("Zombies"));
    state.counters["attacking_at_end"] = attacking;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["bullets_out"] = bullets / frames;
    state.counters["fired_per_frame"] = fired / frames;
    state.counters["routines"] = routines / frames;
    state.counters["time_scale"] = game.engine().time().timeScale;
    state.SetItemsProcessed(state.iterations() * n);
}
// Ten seconds of game time from the same start for every size.
BENCHMARK(BM_BattleFrame)
    ->ArgsProduct({{100, 300, 1000}, {0, 1}})
    ->ArgNames({"zombies", "full"})
    ->Iterations(600)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A fresh profile's level 1, played by the unaided gunner from its first frame to the end
// panel: game seconds per wall second.
void BM_WholeLevelOne(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0, frames = 0;
    bool won = true;
    for (auto _ : state) {
        state.PauseTiming();
        Game game;
        if (!game.ok()) {
            state.SkipWithError(game.error().c_str());
            return;
        }
        game.Enter("Level_2");
        const double startGame = game.engine().time().time;
        const auto startWall = std::chrono::steady_clock::now();
        state.ResumeTiming();
        long ran = 0;
        battle::InGameManager* manager = battle::InGameManager::Recorded();
        while (manager && !(manager->ending() && game.engine().time().timeScale == 0.0f) && ran < 60 * 600) {
            game.engine().Tick(kFrame);
            ++ran;
        }
        state.PauseTiming();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
        gameSeconds += game.engine().time().time - startGame;
        frames += static_cast<double>(ran);
        won = won && manager && manager->totalOfZombieDead() == manager->GetTotalZombieOfLevel();
        state.ResumeTiming();
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["won"] = won ? 1 : 0;
}
BENCHMARK(BM_WholeLevelOne)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
