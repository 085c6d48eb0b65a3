// Crowd cost per frame on a level-sized road, as the zombies of a wave walk to the gunner: the
// road crowd the game uses beside the general-purpose Detour crowd, on the same road with the same agents.
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "detour_crowd.h"
#include "platform/nav/nav_crowd.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 0.85f;

engine::NavGeometry Road() {
    engine::NavGeometry g;
    g.AddRectangle(-7.0f, 7.0f, -70.0f, 5.0f);
    g.AddObstacle({2.0f, 1.0f, -30.0f}, {1.5f, 1.0f, 1.0f});
    g.AddObstacle({-4.0f, 1.0f, -45.0f}, {1.0f, 1.0f, 2.0f});
    return g;
}

struct RoadCrowd {
    using Id = engine::NavAgentId;
    std::unique_ptr<engine::NavCrowd> crowd;

    explicit RoadCrowd(int) {
        static const std::shared_ptr<const engine::NavGrid> grid = engine::NavGrid::Bake(Road()).grid;
        crowd = std::make_unique<engine::NavCrowd>(grid);
    }
    Id Add(glm::vec3 at) { return crowd->AddAgent(at, {.radius = 0.4f, .speed = 2.0f}); }
};

struct DetourCrowd {
    using Id = navpeer::DetourAgentId;
    std::unique_ptr<navpeer::DetourCrowd> crowd;

    explicit DetourCrowd(int count) {
        static const std::shared_ptr<navpeer::DetourMesh> mesh = navpeer::DetourMesh::Bake(Road()).mesh;
        crowd = std::make_unique<navpeer::DetourCrowd>(mesh, navpeer::DetourCrowdSettings{.maxAgents = count});
    }
    Id Add(glm::vec3 at) { return crowd->AddAgent(at, {.radius = 0.4f, .speed = 2.0f}); }
};

// A wave on the road: agents in rows from the far end, each heading for its own spot in front of the gunner.
template <typename Crowd>
struct Wave {
    Crowd peer;
    std::vector<typename Crowd::Id> ids;
    std::vector<glm::vec3> spawns;
    std::mt19937 random{7};

    explicit Wave(int count) : peer(count) {
        const int perRow = 15;
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at{-6.0f + kSpacing * static_cast<float>(i % perRow), 0.0f,
                               -68.0f + kSpacing * static_cast<float>(i / perRow)};
            spawns.push_back(at);
            ids.push_back(peer.Add(at));
            Aim(ids.back());
        }
    }

    void Aim(typename Crowd::Id id) {
        std::uniform_real_distribution<float> x(-3.5f, 3.5f);
        peer.crowd->SetDestination(id, {x(random), 0.0f, 0.0f});
    }

    // Zombies killed near the gunner come back from the pool at their spawn spot.
    void Respawn() {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (peer.crowd->Position(ids[i])->z > -10.0f) {
                peer.crowd->Warp(ids[i], spawns[i]);
                Aim(ids[i]);
            }
        }
    }
};

void Report(benchmark::State& state, int agents) {
    state.SetItemsProcessed(state.iterations() * agents);
    state.counters["agents"] = agents;
    state.counters["us_per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * agents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

// Mostly walking, with the front rows recycled every two seconds of play.
template <typename Crowd>
void Walking(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    Wave<Crowd> wave(agents);
    for (int i = 0; i < 60; ++i) wave.peer.crowd->Update(kFrame);
    int frame = 0;
    for (auto _ : state) {
        wave.peer.crowd->Update(kFrame);
        if (++frame % 120 == 0) {
            state.PauseTiming();
            wave.Respawn();
            state.ResumeTiming();
        }
    }
    Report(state, agents);
    if constexpr (requires { wave.peer.crowd->AwakeCount(); }) state.counters["awake"] = wave.peer.crowd->AwakeCount();
}

// Everyone has come to the line and packed in around the gunner.
template <typename Crowd>
void Gathered(benchmark::State& state) {
    const int agents = static_cast<int>(state.range(0));
    Wave<Crowd> wave(agents);
    for (int i = 0; i < 60 * 60; ++i) wave.peer.crowd->Update(kFrame);
    for (auto _ : state) wave.peer.crowd->Update(kFrame);
    Report(state, agents);
}

void BM_RoadCrowdWalking(benchmark::State& state) {
    Walking<RoadCrowd>(state);
}
void BM_DetourCrowdWalking(benchmark::State& state) {
    Walking<DetourCrowd>(state);
}
void BM_RoadCrowdGathered(benchmark::State& state) {
    Gathered<RoadCrowd>(state);
}
void BM_DetourCrowdGathered(benchmark::State& state) {
    Gathered<DetourCrowd>(state);
}
BENCHMARK(BM_RoadCrowdWalking)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourCrowdWalking)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoadCrowdGathered)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourCrowdGathered)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Baking the ground and the gunner's line when a level loads.
void BM_RoadBake(benchmark::State& state) {
    const engine::NavGeometry road = Road();
    for (auto _ : state) {
        engine::NavBakeResult baked = engine::NavGrid::Bake(road);
        engine::NavCrowd crowd(baked.grid, {.lines = {0.0f}});
        benchmark::DoNotOptimize(crowd.AgentCount());
    }
}
BENCHMARK(BM_RoadBake)->Unit(benchmark::kMillisecond);

void BM_DetourBake(benchmark::State& state) {
    const engine::NavGeometry road = Road();
    for (auto _ : state) benchmark::DoNotOptimize(navpeer::DetourMesh::Bake(road));
}
BENCHMARK(BM_DetourBake)->Unit(benchmark::kMillisecond);

}  // namespace
