// Support weapon cost per frame: a cannon walks every tagged zombie to pick its target, and a
// blast walks them again to find those in its radius.
#include <benchmark/benchmark.h>

#include "battle/canon_bullet_controller.h"
#include "battle/canon_controller.h"
#include "battle/zombie_controller.h"
#include "platform/core/engine.h"
#include "platform/pool/pools.h"
#include "scenes/level_support.h"

namespace {

struct Road {
    engine::Engine e;
    battle::CanonController* canon = nullptr;

    explicit Road(int zombies) {
        engine::Pools::Get(e).Create("Bullets");
        engine::Pools::Get(e).Create("FxPool");
        scenes::RegisterSupportTemplates(e);
        engine::SceneObject& c = e.CreateObject("Canon");
        canon = &c.AddComponent<battle::CanonController>();
        uint32_t seed = 99;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < zombies; ++i) {
            engine::SceneObject& z = e.CreateObject("Zombie");
            z.SetTag("Zombie");
            z.SetPosition({(next() - 0.5f) * 8.0f, 0.0f, next() * 40.0f});
            // Far more hit points than any run of the benchmark takes away.
            z.AddComponent<battle::ZombieController>().hp = 1e30f;
        }
    }
};

void BM_CanonUpdateTarget(benchmark::State& state) {
    Road road(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        road.canon->UpdateTarget();
        benchmark::DoNotOptimize(road.canon->target.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanonUpdateTarget)->Arg(16)->Arg(64)->Arg(256);

void BM_BlastOverZombies(benchmark::State& state) {
    Road road(static_cast<int>(state.range(0)));
    for (auto _ : state) battle::DamageZombiesInRadius(road.e, {0.0f, 0.0f, 20.0f}, 4.0f, 1, "Zombie");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlastOverZombies)->Arg(16)->Arg(64)->Arg(256);

}  // namespace
