/*
 * Drives particle effects through an Engine with fixed or varied time steps and checks emission,
 * motion, ageing, pausing and restarting. Each effect is a component that starts at once unless
 * playOnAwake is false, and the engine's ParticleSimulation keeps a list of the effects that have
 * work. Particles are brought up to date when read, so several tests compare runs that differ only
 * in when they read or in how many effects share an engine. Those comparisons are exact, because
 * both runs get the same steps.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/fx/internal/particle_simulation.h"
#include "platform/fx/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using engine::Engine;
using engine::ParticleEffect;
using engine::ParticleSettings;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Advances the engine by n equal steps, so 30 frames are half a second of game time.
void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Tick(kFrame);
}

// The effect belongs to an object of the engine, so the engine is declared first in each test and
// outlives the reference.
ParticleEffect& Effect(Engine& e, ParticleSettings s) {
    return e.CreateObject("fx").AddComponent<ParticleEffect>(s);
}
}  // namespace

TEST(ParticleEffect, StopsAfterItsDurationUnlessLoopingAndItsParticlesThenDieOut) {
    for (bool loop : {false, true}) {
        Engine e;
        ParticleEffect& fx = Effect(e, {.duration = 0.5f, .loop = loop, .emissionRate = 30, .lifetime = 0.25f});
        EXPECT_TRUE(fx.isPlaying());
        // 29 frames are 0.483 s, just short of the 0.5 s duration, and two more make 0.517 s.
        // Frame 30 itself is skipped, since the float sum could land on either side of the end.
        Frames(e, 29);
        EXPECT_TRUE(fx.isPlaying()) << loop;
        EXPECT_NEAR(fx.elapsed(), 29 * kFrame, 1e-4f);
        Frames(e, 2);
        EXPECT_EQ(fx.isPlaying(), loop);
        // Particles live 0.25 s, so those born shortly before the end are still there.
        EXPECT_FALSE(fx.particles().empty());
        // Another 0.5 s is twice a particle's life, so without looping nothing can remain.
        Frames(e, 30);
        EXPECT_EQ(fx.isAlive(), loop) << loop;
        EXPECT_EQ(fx.particles().empty(), !loop) << loop;
    }
}

TEST(ParticleEffect, EmitsItsBurstThenItsRateUpToTheCap) {
    struct Row {
        int burst;
        float rate;
        int cap;
        size_t expected;  // after the whole 1 s duration, nothing dying
    };
    // The expected count is the burst plus one second of the rate, cut at the cap: 5 + 20 = 25,
    // while 5 + 60 = 65 is held to 40.
    for (Row r : {Row{5, 20, 256, 25}, Row{0, 60, 256, 60}, Row{10, 0, 256, 10}, Row{5, 60, 40, 40}}) {
        Engine e;
        ParticleEffect& fx = Effect(
            e,
            {.duration = 1.0f, .emissionRate = r.rate, .burstCount = r.burst, .lifetime = 5.0f, .maxParticles = r.cap});
        // The burst is out before the first tick, already limited by the cap.
        EXPECT_EQ(fx.particles().size(), static_cast<size_t>(std::min(r.burst, r.cap)));
        // One frame more than a second, so rounding cannot lose the last emission. A life of 5 s
        // rules out deaths.
        Frames(e, 61);
        EXPECT_EQ(fx.particles().size(), r.expected) << r.burst << " " << r.rate << " " << r.cap;
    }
}

TEST(ParticleEffect, ParticlesFlyAlongTheConeAndChangeOverTheirLife) {
    Engine e;
    engine::SceneObject& o = e.CreateObject("muzzle");
    o.SetPosition({1, 2, 3});
    o.SetEulerAngles({0, 90, 0});  // forward is +x
    ParticleEffect& fx = o.AddComponent<ParticleEffect>(ParticleSettings{.emissionRate = 0,
                                                                         .burstCount = 20,
                                                                         .lifetime = 1.0f,
                                                                         .startSpeed = 4,
                                                                         .coneAngle = 30,
                                                                         .startSize = 1.0f,
                                                                         .endSize = 0.0f,
                                                                         .startColor = {1, 1, 1, 1},
                                                                         .endColor = {1, 0, 0, 0}});
    // Half a second is half of each particle's life: at speed 4 it has flown 2 units, and size and
    // alpha, both going from 1 to 0, stand at 0.5.
    Frames(e, 30);
    ASSERT_EQ(fx.particles().size(), 20u);
    for (const engine::Particle& p : fx.particles()) {
        glm::vec3 d = p.position - glm::vec3(1, 2, 3);
        EXPECT_NEAR(glm::length(d), 2.0f, 1e-3f);
        // The cone angle is measured from the axis to the edge, so the cosine towards +x is at
        // least cos 30°, about 0.866.
        EXPECT_GE(glm::dot(glm::normalize(d), glm::vec3(1, 0, 0)), std::cos(glm::radians(30.0f)) - 1e-4f);
        EXPECT_NEAR(p.size, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    }
}

TEST(ParticleEffect, GravityAndDragBendAndSlowTheFlight) {
    Engine e;
    ParticleEffect& fx = Effect(e, {.emissionRate = 0,
                                    .burstCount = 1,
                                    .lifetime = 2.0f,
                                    .startSpeed = 5,
                                    .coneAngle = 0,
                                    .gravity = 9.8f,
                                    .drag = 0.5f});
    // Without drag, one second would take the particle to z = 5 and, from gravity, about 4.9 down.
    // The bounds ask for a clear fall, a shorter flight and a forward speed below 3.5.
    Frames(e, 60);
    ASSERT_EQ(fx.particles().size(), 1u);
    const engine::Particle& p = fx.particles()[0];
    EXPECT_LT(p.position.y, -3.0f);
    EXPECT_GT(p.position.z, 2.0f);
    EXPECT_LT(p.position.z, 5.0f);
    EXPECT_LT(p.velocity.z, 5.0f * 0.7f);
}

TEST(ParticleEffect, StopEndsEmissionAndStopWithClearRemovesTheParticles) {
    Engine e;
    ParticleEffect& fx = Effect(e, {.loop = true, .emissionRate = 60, .lifetime = 1.0f});
    Frames(e, 10);
    fx.Stop();
    const size_t out = fx.particles().size();
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_GT(out, 0u);
    // Only 20 frames have passed in all, a third of a second against a life of 1 s, so no death
    // can hide a new emission.
    Frames(e, 10);
    EXPECT_EQ(fx.particles().size(), out);  // no new ones, the old ones still flying
    // Clearing also works on an effect that has already stopped.
    fx.Stop(true);
    EXPECT_FALSE(fx.isAlive());
}

TEST(ParticleEffect, PlayWhilePlayingKeepsGoingAndPlayAfterTheEndRestarts) {
    Engine e;
    ParticleEffect& fx = Effect(e, {.duration = 0.5f, .emissionRate = 0, .burstCount = 3, .lifetime = 5});
    Frames(e, 15);
    // Play on a running effect changes nothing: the time stays at 15 frames, 0.25 s, and no second
    // burst appears.
    fx.Play();
    EXPECT_NEAR(fx.elapsed(), 0.25f, 1e-4f);
    EXPECT_EQ(fx.particles().size(), 3u);
    // 35 frames in all are 0.583 s, past the duration.
    Frames(e, 20);
    ASSERT_FALSE(fx.isPlaying());
    fx.Play();
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.elapsed(), 0.0f);
    // The three old particles live 5 s and are kept, and the restart adds three more.
    EXPECT_EQ(fx.particles().size(), 6u);
}

TEST(ParticleEffect, PausedGameFreezesEffectsAndAPooledEffectComesBackFresh) {
    Engine e;
    ParticleEffect& fx = Effect(e, {.duration = 0.5f, .emissionRate = 20, .burstCount = 4, .lifetime = 0.3f});
    Frames(e, 6);
    e.SetTimeScale(0.0f);
    // Copied out, so later reads of the effect cannot change the values compared against.
    const std::vector<engine::Particle> frozen(fx.particles().begin(), fx.particles().end());
    const float at = fx.elapsed();
    Frames(e, 60);
    EXPECT_EQ(fx.elapsed(), at);
    ASSERT_EQ(fx.particles().size(), frozen.size());
    EXPECT_EQ(fx.particles()[0].position, frozen[0].position);
    e.SetTimeScale(1.0f);

    // Deactivating drops the particles at once, and activating starts over at time zero with just
    // the burst of four.
    fx.object().SetActive(false);
    EXPECT_FALSE(fx.isAlive());
    fx.object().SetActive(true);  // taken from the pool again
    EXPECT_TRUE(fx.isPlaying());
    EXPECT_EQ(fx.elapsed(), 0.0f);
    EXPECT_EQ(fx.particles().size(), 4u);
}

TEST(ParticleEffect, LeavesTheGamesRandomSequenceAlone) {
    // Equal seeds give equal sequences, so if the effect in b drew even one number from the
    // engine's generator, the next draws would differ.
    Engine a(7), b(7);
    Effect(b, {.emissionRate = 100, .burstCount = 50});
    Frames(a, 10);
    Frames(b, 10);
    EXPECT_EQ(a.random().Range(0.0f, 1.0f), b.random().Range(0.0f, 1.0f));
}

TEST(ParticleSimulation, ListsOnlyEffectsWithWorkAndKeepsTheRestGoingWhenOneLeaves) {
    Engine e;
    std::vector<ParticleEffect*> fx;
    // Only the first effect does not loop. Its 0.2 s duration and 0.1 s particle life are both
    // over well before the 0.5 s run ends.
    for (int i = 0; i < 5; ++i)
        fx.push_back(&Effect(e, {.duration = 0.2f, .loop = i != 0, .emissionRate = 30, .lifetime = 0.1f}));
    ParticleEffect& idle = Effect(e, {.playOnAwake = false});
    engine::ParticleSimulation& sim = engine::ParticleSimulation::Get(e);
    EXPECT_EQ(sim.effects().size(), 5u);
    fx[2]->object().SetActive(false);  // from the middle: the last one takes its place
    Frames(e, 30);                     // the one-shot effect has died out
    EXPECT_EQ(sim.effects().size(), 3u);
    // A looping effect's time wraps at its duration: 0.5 s into 0.2 s loops leaves 0.1 s. The
    // effect moved into the freed place has to keep its time as well.
    for (int i : {1, 3, 4}) EXPECT_NEAR(fx[i]->elapsed(), std::fmod(30 * kFrame, 0.2f), 1e-3f) << i;
    // An effect that never played and one that died out both return to the list, so three become
    // five.
    idle.Play();
    fx[0]->Play();
    EXPECT_EQ(sim.effects().size(), 5u);
}

// Particles are made and moved when read: an effect read only at the end shows what one read
// every frame shows, through emissions, deaths, drag and gravity and a paused stretch.
TEST(ParticleEffect, ReadingLateGivesWhatReadingEveryFrameGives) {
    const ParticleSettings s{.duration = 0.4f,
                             .loop = true,
                             .emissionRate = 25,
                             .burstCount = 6,
                             .lifetime = 0.3f,
                             .startSpeed = 4,
                             .gravity = 9.8f,
                             .drag = 0.8f,
                             .spread = 0.6f};
    // Separate engines, each with the effect on its first object, so the two runs differ only in
    // the reads.
    Engine watched, unwatched;
    ParticleEffect& a = Effect(watched, s);
    ParticleEffect& b = Effect(unwatched, s);
    for (int i = 0; i < 150; ++i) {
        // Steps of 1, 1.3 and 1.6 frames keep births and deaths from lining up with the ticks, and
        // step 40 is the pause.
        const float dt = i == 40 ? 0.0f : kFrame * (1.0f + 0.3f * static_cast<float>(i % 3));
        watched.Tick(dt);
        unwatched.Tick(dt);
        // The result is dropped on purpose: the call itself moves the particles forward.
        a.particles();  // read every frame, as a renderer does
    }
    const auto pa = a.particles(), pb = b.particles();
    ASSERT_EQ(pa.size(), pb.size());
    ASSERT_FALSE(pa.empty());
    for (size_t i = 0; i < pa.size(); ++i) {
        // Exact equality, not nearness: catching up over many steps must give the very same
        // floats.
        EXPECT_EQ(pa[i].position, pb[i].position) << i;
        EXPECT_EQ(pa[i].age, pb[i].age) << i;
        EXPECT_EQ(pa[i].color, pb[i].color) << i;
    }
    EXPECT_EQ(a.elapsed(), b.elapsed());
}

// A burst stays listed until its longest-lived particle dies, and not a frame longer.
TEST(ParticleEffect, ABurstLivesUntilItsLongestLivedParticleDies) {
    for (float spread : {0.0f, 0.5f, 0.85f})
        for (int count : {1, 10, 40}) {
            Engine e;
            ParticleEffect& fx = Effect(
                e, {.duration = 0.05f, .emissionRate = 0, .burstCount = count, .lifetime = 0.4f, .spread = spread});
            engine::ParticleSimulation& sim = engine::ParticleSimulation::Get(e);
            const double birth = sim.clock();
            float longest = 0.0f;
            // Spread varies the lifetimes, so the longest is read from the particles and not from
            // the settings.
            for (const engine::Particle& p : fx.particles()) longest = std::max(longest, p.lifetime);
            double before = birth;
            while (fx.isAlive()) {
                // Holds the clock at the start of the latest step, a moment when the effect was
                // still alive.
                before = sim.clock();
                e.Tick(kFrame);
            }
            // Together the two checks pin the end to one step: the clock has reached the longest
            // lifetime now and had not one step earlier.
            EXPECT_GE(sim.clock() - birth, static_cast<double>(longest)) << spread << " " << count;
            EXPECT_LT(before - birth, static_cast<double>(longest)) << spread << " " << count;
        }
}

// Effects listed together are looked at in blocks; each must wake in the step it would alone.
TEST(ParticleSimulation, EffectsInACrowdWakeWhenTheyWouldAlone) {
    constexpr int kEffects = 37;  // not a whole number of blocks
    // The settings repeat with different periods (7, 11, 3, 9, 5 and 4), so neighbours in the list
    // end at different times. Effects 0, 11, 22 and 33 loop.
    auto settingsOf = [](int k) {
        return ParticleSettings{.duration = 0.05f + 0.03f * static_cast<float>(k % 7),
                                .loop = k % 11 == 0,
                                .playOnAwake = false,
                                .emissionRate = k % 3 == 0 ? 40.0f : 0.0f,
                                .burstCount = 1 + k % 9,
                                .lifetime = 0.1f + 0.05f * static_cast<float>(k % 5),
                                .spread = 0.2f * static_cast<float>(k % 4)};
    };
    // Scatters the starts over frames 0 to 22; effect 5 starts at 35 % 23 = 12. Effects 23 apart
    // start together.
    auto startOf = [](int k) { return (k * 7) % 23; };
    using Log = std::vector<std::tuple<bool, bool, size_t>>;
    auto record = [](Log& log, const ParticleEffect& fx) {
        log.emplace_back(fx.isPlaying(), fx.isAlive(), fx.particles().size());
    };
    constexpr int kFrames = 90;
    std::vector<Log> crowdLogs(kEffects), aloneLogs(kEffects);
    {
        Engine e;
        engine::ParticleSimulation::Get(e);  // its clock runs from the first frame, as alone
        std::vector<ParticleEffect*> fx;
        for (int k = 0; k < kEffects; ++k) fx.push_back(&Effect(e, settingsOf(k)));
        for (int f = 0; f < kFrames; ++f) {
            // Starting comes before the tick here and in the lone run below; another order would
            // shift an effect by one step.
            for (int k = 0; k < kEffects; ++k)
                if (startOf(k) == f) fx[static_cast<size_t>(k)]->Play();
            e.Tick(kFrame * (1.0f + 0.25f * static_cast<float>(f % 3)));
            for (int k = 0; k < kEffects; ++k) record(crowdLogs[static_cast<size_t>(k)], *fx[static_cast<size_t>(k)]);
        }
    }
    for (int k = 0; k < kEffects; ++k) {
        Engine e;
        engine::ParticleSimulation::Get(e);
        // Effect k becomes the object created after k others, as it was in the crowd.
        for (int before = 0; before < k; ++before) e.CreateObject("spacer");  // the same seeds
        ParticleEffect& fx = Effect(e, settingsOf(k));
        for (int f = 0; f < kFrames; ++f) {
            if (startOf(k) == f) fx.Play();
            e.Tick(kFrame * (1.0f + 0.25f * static_cast<float>(f % 3)));
            record(aloneLogs[static_cast<size_t>(k)], fx);
        }
        // Compares the whole history, so waking one frame early or late fails even if the end
        // state agrees.
        EXPECT_EQ(crowdLogs[static_cast<size_t>(k)], aloneLogs[static_cast<size_t>(k)]) << "effect " << k;
    }
}
