#include <benchmark/benchmark.h>

#include "battle/animator_controllers.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/fx/particle_effect.h"
#include "screens/game_sounds.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

void BuildZombie(engine::Engine& e, int i) {
    engine::SceneObject& root = e.CreateObject("zombie");
    engine::SceneObject& spine = e.CreateObject("Spine", &root);
    for (const char* b : {"Head", "Arm_L", "Arm_R"}) e.CreateObject(b, &spine);
    for (const char* b : {"Leg_L", "Leg_R"}) e.CreateObject(b, &root);
    root.AddComponent<engine::Animator>(engine::AnimatorControllers::Get(e).Find("zombie"))
        .SetBool("isAttack", i % 3 == 0);
}

// A frame of a crowded wave: every zombie's state machine and six-bone pose.
void BM_AnimatorFrame(benchmark::State& state) {
    engine::Engine e;
    battle::RegisterAnimatorControllers(e);
    for (int i = 0; i < state.range(0); ++i) BuildZombie(e, i);
    e.Tick(kFrame);
    for (auto _ : state) e.Tick(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFrame)->Arg(64)->Arg(512);

// Dozens of hit effects and muzzle flashes out at once.
void BM_ParticleFrame(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        e.CreateObject("fx").AddComponent<engine::ParticleEffect>(engine::ParticleSettings{
            .loop = true, .emissionRate = 60, .burstCount = 20, .lifetime = 0.5f, .gravity = 3});
    for (int i = 0; i < 60; ++i) e.Tick(kFrame);
    for (auto _ : state) e.Tick(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleFrame)->Arg(16)->Arg(64);

// A volley: one-shots started and retired on the null mixer.
void BM_OneShots(benchmark::State& state) {
    engine::Engine e;
    auto& source = e.CreateObject("sound").AddComponent<engine::AudioSource>();
    screens::RegisterGameSounds(e);
    auto clip = engine::ClipLibrary::Get(e).Get("ak");
    for (auto _ : state) {
        for (int i = 0; i < 8; ++i) source.PlayOneShot(clip);
        e.Tick(kFrame);
    }
}
BENCHMARK(BM_OneShots);

// Every sound of the game made at once: what a library that synthesised them all at start-up
// would cost each engine.
void BM_SynthesiseLibrary(benchmark::State& state) {
    for (auto _ : state) {
        engine::Engine e;
        screens::RegisterGameSounds(e);
        engine::ClipLibrary& clips = engine::ClipLibrary::Get(e);
        for (const std::string& name : clips.names()) benchmark::DoNotOptimize(clips.Get(name));
    }
}
BENCHMARK(BM_SynthesiseLibrary)->Unit(benchmark::kMillisecond);
}  // namespace
