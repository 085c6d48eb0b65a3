#pragma once
// A particle effect on a scene object: emits for `duration` seconds of game time (or for ever
// when looping), each particle flying from the object's position inside a cone around its
// forward axis, slowing and falling, growing or shrinking and changing colour over its life.
// Run on the CPU after LateUpdate by the ParticleSimulation; a renderer reads particles().
//
// Stop ends the emission; particles already out fly to the end of their lives unless cleared.
// Deactivating the object clears everything; enabling it plays again when playOnAwake is set.
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

class ParticleSimulation;

struct ParticleSettings {
    float duration = 1.0f;  // [Units: s] [Limit: > 0]
    bool loop = false;
    bool playOnAwake = true;
    float emissionRate = 20.0f;  // particles per second while playing [Limit: >= 0]
    int burstCount = 0;          // particles emitted at once when play starts [Limit: >= 0]
    float lifetime = 0.5f;       // [Units: s] [Limit: > 0]
    float startSpeed = 3.0f;     // [Units: world/s]
    float coneAngle = 25.0f;     // half-angle around forward [Units: degrees] [Limit: 0..180]
    float gravity = 0.0f;        // downward acceleration [Units: world/s^2]
    float drag = 0.0f;           // fraction of speed lost per second [Limit: >= 0]
    float startSize = 0.2f;      // [Units: world]
    float endSize = 0.0f;
    glm::vec4 startColor{1.0f, 0.9f, 0.5f, 1.0f};  // RGBA 0..1
    glm::vec4 endColor{1.0f, 0.3f, 0.0f, 0.0f};
    int maxParticles = 256;  // emission beyond this waits for a slot [Limit: >= 1]
    // Look only: each particle's speed and lifetime fall short of the setting by up to this
    // fraction, so a burst spreads into a ragged cloud [Limit: 0..1]; and whether it adds light
    // (fire, flashes) instead of covering what is behind it (smoke, debris).
    float spread = 0.0f;
    bool additive = false;
};

struct Particle {
    glm::vec3 position{0.0f};  // world
    glm::vec3 velocity{0.0f};
    float age = 0.0f;  // [Units: s]
    float lifetime = 1.0f;
    float size = 0.0f;      // current
    glm::vec4 color{1.0f};  // current
};

class ParticleEffect : public Component {
public:
    explicit ParticleEffect(const ParticleSettings& settings = {});
    ~ParticleEffect() override;

    const ParticleSettings& settings() const { return settings_; }
    void SetSettings(const ParticleSettings& settings);

    // Starts from the beginning (elapsed 0, burst again); while already playing it does nothing.
    void Play();
    void Stop(bool clear = false);
    void Clear();  // removes the particles now out

    bool isPlaying() const { return playing_; }
    // Playing, or particles still flying.
    bool isAlive() const { return playing_ || !cohorts_.empty(); }
    float elapsed() const;  // [Units: s] since Play
    float duration() const { return settings_.duration; }

    // The particles out, oldest first. They are made and moved here, on reading, from what was
    // emitted and the steps since: a headless game plays its effects but never looks at them.
    std::span<const Particle> particles() const {
        CatchUp();
        if (unshaded_) Shade();
        return {particles_.data(), particles_.size()};
    }

    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "ParticleEffect"; }
    void Describe(nlohmann::json& out) const override;  // "playing", "particles"

private:
    // The particles of one emission share their birth, and their randoms come from a seed of
    // their own, so an emission nobody looks at is kept as these few numbers until it dies.
    struct Cohort {
        int count = 0;
        double birth = 0.0;       // the simulation's clock when emitted
        float lastDeath = 0.0f;   // the longest lifetime among them [Units: s]
        uint32_t seed = 1;        // of their directions, speeds and lifetimes
        glm::vec3 origin{0.0f};   // where they were emitted
        glm::vec3 forward{0.0f};  // the cone's axis then
        uint64_t firstStep = 0;   // the first of the simulation's steps that moves them
        bool generated = false;   // in particles_ already
    };
    // Called by the ParticleSimulation on a step at or past the time this effect asked for:
    // emissions due, the end of a cycle, an emission dying out.
    void Wake();
    void Reschedule();  // tells the simulation when something next happens here
    void Emit(int count);
    void Shade() const;
    void CatchUp() const;  // makes the cohorts' particles and moves every particle up to now
    bool Replay(Particle& p, uint64_t fromStep, uint64_t toStep) const;  // false once it dies
    void EmitUpTo(float cycleTime);
    uint32_t NextSeed();
    float LifetimeOf(uint32_t& stream) const;
    float LifetimeAt(float unit) const;
    float LongestLifetime(uint32_t seed, int count) const;
    double Clock() const;
    uint64_t Step() const;

    // The state a wake, a play and a put-away touch comes first, next to the component's own;
    // the settings, read less often, after.
    mutable std::vector<Particle> particles_;  // made, oldest first, moved up to `caughtUp_`
    mutable std::vector<Cohort> cohorts_;      // alive, oldest first
    mutable uint64_t caughtUp_ = 0;            // the last of the simulation's steps applied to them
    mutable int ungenerated_ = 0;              // cohorts not made yet
    mutable bool unshaded_ = false;            // sizes and colours lag behind the ages
    bool playing_ = false;
    double cycleStart_ = 0.0;  // the clock when this cycle of playing began
    float elapsed_ = 0.0f;     // where playing stopped
    int emitted_ = 0;          // by the rate in this cycle (bursts not counted)
    uint32_t rng_;
    friend class ParticleSimulation;
    ParticleSimulation* registeredWith_ = nullptr;  // while listed as live
    int simIndex_ = -1;                             // place in the simulation's list
    ParticleSettings settings_;
    void Register();
    void Unregister();
};

}  // namespace engine
