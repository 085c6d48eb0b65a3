// Cost of one frame of a level with a crowd of zombies walking the road: the crowd step, the
// kinematic bodies' contacts, the gunner's and the flow's per-frame work.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "battle/player_controller.h"
#include "battle/zombie_controller.h"
#include "data/content.h"
#include "data/save_load_handler.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/pool/pools.h"
#include "platform/store/database.h"
#include "scenes/level_scene.h"
#include "scenes/loading_scene.h"
#include "screens/game_sounds.h"
#include "support/temp_folder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_LevelFrameWithWalkingZombies(benchmark::State& state) {
    const testsupport::TempFolder folder("roadhold-bench");
    engine::Database db;
    if (!db.Open(folder.path).ok) {
        state.SkipWithError("no store");
        return;
    }
    {
        // This block ends the engine's life before the store is closed below; db is also declared
        // first, so the handler's pointer to it stays good for as long as the engine runs.
        engine::Engine e;
        data::SaveLoadHandler::UseDatabase(e, &db);
        std::string error;
        if (!data::LoadContent(e, ROADHOLD_CONTENT_DIR, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        e.RegisterScene("Loading", [](engine::Engine& en) { scenes::BuildLoadingScene(en); });
        screens::RegisterGameSounds(e);
        scenes::RegisterLevelScenes(e);
        // Loading has to start before the level does: its first frame builds the profile that the
        // level goes on to use.
        e.LoadScene("Loading");
        e.Tick(kFrame);
        e.LoadScene("Level_1");
        e.Tick(kFrame);
        e.Tick(kFrame);
        // The gunner holds fire so the crowd stays the same size.
        if (auto* gunner = battle::PlayerController::Existing(e)) gunner->SetEnabled(false);
        const int n = static_cast<int>(state.range(0));
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* z =
                engine::Pools::Get(e).Spawn("Zombies", engine::Template{"Prefabs/Zombie/Zombie_Farmer"}, glm::vec3(0));
            if (!z) continue;
            // Nine columns one unit apart from x = -4 to 4, with rows two units apart from z = 10.
            // The integer division picks the row: i = 10 gives column 1 and row 1, so x = -3 and z
            // = 12.
            z->SetPosition({-4.0f + 8.0f * static_cast<float>(i % 9) / 8.0f, 0.0f, 10.0f + 2.0f * (i / 9)});
            z->GetComponent<battle::ZombieController>()->hp = 1e30f;
        }
        for (auto _ : state) e.Tick(kFrame);
        // One item is one zombie for one frame, so the rates of the three crowd sizes can be
        // compared directly.
        state.SetItemsProcessed(state.iterations() * n);
    }
    db.Close();
}
BENCHMARK(BM_LevelFrameWithWalkingZombies)->Arg(8)->Arg(32)->Arg(96)->Unit(benchmark::kMicrosecond);

}  // namespace
