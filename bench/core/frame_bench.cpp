// Frame loop cost: components updated per frame, and routines pending per frame.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += engine().time().deltaTime; }
};

// Each wait is 1e6 game seconds, about 60 million ticks of 1/60 s, so in practice the routine
// stays pending and the benchmark times carrying it, not resuming it.
struct Sleeper : engine::Component {
    engine::Routine Sleep() {
        for (;;) co_await engine::Seconds(1e6f);
    }
    void Start() override { StartRoutine(Sleep()); }
};

void BM_ComponentUpdate(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.CreateObject("s").AddComponent<Spinner>();
    // One tick before the timed loop keeps first-frame start work out of the measurement.
    e.Tick(1.0f / 60);
    for (auto _ : state) e.Tick(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
    // The rate flag multiplies n by the iterations and divides by the time, and the invert flag
    // turns that into seconds per component: 1000 components in a 10 us frame print as 10n.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentUpdate)->Arg(1000)->Arg(10000);

void BM_PendingRoutines(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) e.CreateObject("s").AddComponent<Sleeper>();
    // Start has to run first, or there would be no pending routines to time.
    e.Tick(1.0f / 60);
    for (auto _ : state) e.Tick(1.0f / 60);
    state.counters["ns_per_routine"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PendingRoutines)->Arg(1000)->Arg(10000);

}  // namespace
