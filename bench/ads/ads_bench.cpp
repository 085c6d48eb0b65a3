// The ad unit description is fetched and parsed again for every ad shown, on the main thread.
#include <benchmark/benchmark.h>

#include "ads/mediation_info.h"
#include "platform/sdk/internal/mediation_info_text.h"

namespace {

void RegisterUnits(engine::PlatformBridge& bridge, int copies) {
    std::vector<engine::NetworkInstance> units;
    for (int i = 0; i < copies; ++i) {
        for (const auto& unit : engine::SimulatedRewardedInstances(i + 1 == copies)) units.push_back(unit);
    }
    std::string text = engine::FormatMediationInfo(units);
    bridge.Register(ads::MediationInfo::kPlatformClass, "GetAdsInformation", [text](const auto&) { return text; });
}

// The simulated network's three units (range 1), and a crowded mediation of 30 and 300 units
// where only the last ones serve.
void BM_GetAvailableAdsInformation(benchmark::State& state) {
    engine::PlatformBridge bridge;
    RegisterUnits(bridge, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ads::MediationInfo::GetAvailableAdsInformation(bridge));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_GetAvailableAdsInformation)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
