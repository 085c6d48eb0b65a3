// Physics cost: a battle's fixed step (zombie capsules, fast bullets, the ground) and queries.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace {

constexpr float kRoadWidth = 12.0f;
constexpr float kRoadLength = 60.0f;
constexpr float kStep = 0.02f;

// Stand-ins for the game's listeners: zombies hear collisions (they stop at the line), bullets
// hear trigger entries (they hit zombies). Pairs that no component listens to are skipped, so a
// scene without them would measure nothing.
struct ZombieLike : engine::Component {
    int touches = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++touches; }
};
struct BulletLike : engine::Component {
    int hits = 0;
    void OnTriggerEnter(engine::Collider&) override { ++hits; }
};

// A road (a trigger, as the game's) with `zombies` kinematic capsules walking towards the
// gunner's line and `bullets` trigger spheres flying up the road at 75 units/s.
struct Battle {
    engine::Engine e;
    std::vector<engine::SceneObject*> zombies;
    std::vector<engine::SceneObject*> bullets;

    Battle(int zombieCount, int bulletCount) {
        engine::SceneObject& ground = e.CreateObject("ground");
        ground.SetPosition({0, -0.5f, kRoadLength * 0.5f});
        auto& road = ground.AddComponent<engine::BoxCollider>();
        road.size = {kRoadWidth, 1, kRoadLength};
        road.isTrigger = true;
        engine::SceneObject& line = e.CreateObject("destination");
        line.SetPosition({0, 1, 4.5f});
        line.AddComponent<engine::BoxCollider>().size = {kRoadWidth, 2, 0.6f};
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < zombieCount; ++i) {
            engine::SceneObject& z = e.CreateObject("zombie");
            z.SetPosition({(next() - 0.5f) * kRoadWidth, 0.9f, 5.0f + next() * (kRoadLength - 5.0f)});
            auto& c = z.AddComponent<engine::CapsuleCollider>();
            c.radius = 0.4f;
            c.height = 1.8f;
            auto& body = z.AddComponent<engine::Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            z.AddComponent<ZombieLike>();
            zombies.push_back(&z);
        }
        for (int i = 0; i < bulletCount; ++i) {
            engine::SceneObject& b = e.CreateObject("bullet");
            b.SetPosition({(next() - 0.5f) * kRoadWidth, 1.0f, next() * kRoadLength});
            auto& c = b.AddComponent<engine::SphereCollider>();
            c.radius = 0.1f;
            c.isTrigger = true;
            auto& rb = b.AddComponent<engine::Rigidbody>();
            rb.useGravity = false;
            rb.velocity = {0, 0, 75};
            b.AddComponent<BulletLike>();
            bullets.push_back(&b);
        }
        e.Tick(kStep);
    }

    // What the game does between steps: zombies shuffle forward, spent bullets go back to the gun.
    void Move() {
        for (engine::SceneObject* z : zombies) {
            glm::vec3 p = z->position();
            p.z -= 0.03f;
            if (p.z < 5.0f) p.z += kRoadLength - 5.0f;
            z->SetPosition(p);
        }
        for (engine::SceneObject* b : bullets) {
            glm::vec3 p = b->position();
            if (p.z > kRoadLength) b->SetPosition({p.x, p.y, 0.0f});
        }
    }
};

void BM_FixedStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(battle.e);
    for (auto _ : state) {
        battle.Move();
        world.Step(kStep);
    }
    state.counters["pairs"] = world.stats().touchingPairs;
    state.counters["sweeps"] = world.stats().sweeps;
}
BENCHMARK(BM_FixedStep)
    ->Args({300, 50})
    ->Args({100, 200})
    ->Args({300, 200})
    ->Args({1000, 200})
    ->Args({600, 100})
    ->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), 0);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(battle.e);
    world.Step(kStep);
    int i = 0;
    int hits = 0;
    for (auto _ : state) {
        // Rays from the gunner up the road, fanned across it, zombies' layer only.
        const float x = (static_cast<float>(i++ % 64) / 63.0f - 0.5f) * kRoadWidth;
        engine::Ray ray{{0, 1, 0}, {x, 0, kRoadLength}};
        auto hit = world.Raycast(ray, 100.0f, 1u);
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(300);

void BM_OverlapSphere(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), 0);
    engine::PhysicsWorld& world = engine::PhysicsWorld::Get(battle.e);
    world.Step(kStep);
    int i = 0;
    for (auto _ : state) {
        // An air strike's blast somewhere on the road.
        glm::vec3 centre{0, 0, 5.0f + static_cast<float>(i++ % 50)};
        benchmark::DoNotOptimize(world.OverlapSphere(centre, 4.0f));
    }
}
BENCHMARK(BM_OverlapSphere)->Arg(300);

}  // namespace
