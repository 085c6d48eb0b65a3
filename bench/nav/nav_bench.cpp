// Crowd cost per frame on a level-sized road, as the zombies of a wave walk to the gunner.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/nav/nav_crowd.h"

namespace {

using engine::NavAgentId;
using engine::NavCrowd;
using engine::NavMesh;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 0.85f;

engine::NavGeometry Road() {
    engine::NavGeometry g;
    g.AddRectangle(-7.0f, 7.0f, -70.0f, 5.0f);
    g.AddObstacle({2.0f, 1.0f, -30.0f}, {1.5f, 1.0f, 1.0f});
    g.AddObstacle({-4.0f, 1.0f, -45.0f}, {1.0f, 1.0f, 2.0f});
    return g;
}

std::shared_ptr<NavMesh> RoadMesh() {
    static const std::shared_ptr<NavMesh> mesh = NavMesh::Bake(Road()).mesh;
    return mesh;
}

// A wave on the road: agents in rows from the far end, each heading for its own spot in front of the gunner.
struct Wave {
    std::unique_ptr<NavCrowd> crowd;
    std::vector<NavAgentId> ids;
    std::vector<glm::vec3> spawns;
    std::mt19937 random{7};

    explicit Wave(int count, engine::NavCrowdSettings settings = {}) {
        settings.maxAgents = count;
        crowd = std::make_unique<NavCrowd>(RoadMesh(), settings);
        const int perRow = 15;
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at{-6.0f + kSpacing * static_cast<float>(i % perRow), 0.0f,
                               -68.0f + kSpacing * static_cast<float>(i / perRow)};
            spawns.push_back(at);
            ids.push_back(crowd->AddAgent(at, {.radius = 0.4f, .speed = 2.0f}));
            Aim(ids.back());
        }
    }

    void Aim(NavAgentId id) {
        std::uniform_real_distribution<float> x(-3.5f, 3.5f);
        crowd->SetDestination(id, {x(random), 0.0f, 0.0f});
    }

    // Zombies killed near the gunner come back from the pool at their spawn spot.
    void Respawn() {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (crowd->Position(ids[i])->z > -10.0f) {
                crowd->Warp(ids[i], spawns[i]);
                Aim(ids[i]);
            }
        }
    }
};

void Report(benchmark::State& state, int agents) {
    state.SetItemsProcessed(state.iterations() * agents);
    state.counters["agents"] = agents;
}

// Mostly walking, with the front rows recycled every two seconds of play.
void BM_CrowdUpdateWalking(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    Wave wave(agents);
    for (int i = 0; i < 60; ++i) wave.crowd->Update(kFrame);
    int frame = 0;
    for (auto _ : state) {
        wave.crowd->Update(kFrame);
        if (++frame % 120 == 0) {
            state.PauseTiming();
            wave.Respawn();
            state.ResumeTiming();
        }
    }
    Report(state, agents);
}
BENCHMARK(BM_CrowdUpdateWalking)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Everyone has arrived and packed in around the gunner.
void BM_CrowdUpdateGathered(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    Wave wave(agents);
    for (int i = 0; i < 60 * 60; ++i) wave.crowd->Update(kFrame);
    for (auto _ : state) wave.crowd->Update(kFrame);
    Report(state, agents);
}
BENCHMARK(BM_CrowdUpdateGathered)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BakeRoad(benchmark::State& state) {
    const engine::NavGeometry road = Road();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Bake(road));
}
BENCHMARK(BM_BakeRoad)->Unit(benchmark::kMillisecond);

}  // namespace
