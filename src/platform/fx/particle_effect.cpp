#include "platform/fx/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/particle_simulation.h"

namespace engine {

namespace {
ParticleSettings Checked(ParticleSettings s) {
    auto positive = [](float& v, float fallback, const char* name) {
        if (!(v > 0.0f) || !std::isfinite(v)) {
            Log::Warning(std::string("ParticleEffect: ") + name + " must be > 0");
            v = fallback;
        }
    };
    positive(s.duration, 1.0f, "duration");
    positive(s.lifetime, 0.5f, "lifetime");
    if (!(s.emissionRate >= 0.0f) || !std::isfinite(s.emissionRate)) s.emissionRate = 0.0f;
    s.burstCount = std::max(s.burstCount, 0);
    s.maxParticles = std::max(s.maxParticles, 1);
    s.coneAngle = std::clamp(std::isfinite(s.coneAngle) ? s.coneAngle : 0.0f, 0.0f, 180.0f);
    s.drag = std::max(s.drag, 0.0f);
    return s;
}
}  // namespace

ParticleEffect::ParticleEffect(const ParticleSettings& settings) : settings_(Checked(settings)), rng_(0) {}

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
    CatchUp();  // what is out was emitted under the old settings
    settings_ = Checked(settings);
}

namespace {
uint32_t Xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
float Unit(uint32_t& s) {  // 0..1
    return static_cast<float>(Xorshift(s) >> 8) / static_cast<float>(1u << 24);
}
// Spreads a seed over all its bits; never 0, which would stall the generator.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x | 1u;
}
uint32_t LifetimeStream(uint32_t seed) {
    return Mix(seed ^ 0x9e3779b9u);
}
// Steps an effect nobody reads may fall behind before it is brought up to date anyway, so a
// looping one keeps a bounded list.
constexpr size_t kMaxPendingSteps = 240;
}  // namespace

uint32_t ParticleEffect::NextSeed() {
    // Its own generator: effects must not shift the game's seeded random sequence.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(object().creationOrder() * 2654435761u) | 1u;
    return Mix(Xorshift(rng_));
}

float ParticleEffect::LifetimeOf(uint32_t& stream) const {
    float life = settings_.lifetime;
    if (settings_.spread > 0.0f) life *= 1.0f - 0.5f * settings_.spread * Unit(stream);
    return life;
}

void ParticleEffect::Play() {
    if (playing_) return;
    if (!enabled() || !object().activeInHierarchy()) {
        Log::Warning("ParticleEffect.Play: the effect on " + object().name() + " is inactive");
        return;
    }
    Register();
    playing_ = true;
    elapsed_ = 0.0f;
    emitted_ = 0;
    Emit(settings_.burstCount);
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleEffect::Clear() {
    particles_.clear();
    cohorts_.clear();
    pendingSteps_.clear();
    ungenerated_ = 0;
}

void ParticleEffect::Emit(int count) {
    if (count <= 0) return;
    int out = 0;  // at most this many alive
    for (const Cohort& c : cohorts_) out += c.count;
    if (out + count > settings_.maxParticles) {
        CatchUp();  // the cap is near: count exactly
        out = static_cast<int>(particles_.size());
    }
    count = std::min(count, settings_.maxParticles - out);
    if (count <= 0) return;
    Cohort c;
    c.count = count;
    c.seed = NextSeed();
    c.origin = object().position();
    c.forward = object().forward();
    c.firstStep = static_cast<uint32_t>(pendingSteps_.size());
    uint32_t life = LifetimeStream(c.seed);
    for (int i = 0; i < count; ++i) c.lastDeath = std::max(c.lastDeath, LifetimeOf(life));
    cohorts_.push_back(c);
    ++ungenerated_;
}

bool ParticleEffect::Replay(Particle& p, size_t fromStep) const {
    for (size_t k = fromStep, n = pendingSteps_.size(); k < n; ++k) {
        const float dt = pendingSteps_[k];
        p.age += dt;
        if (p.age >= p.lifetime) return false;
        const float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
        p.velocity *= keep;
        p.velocity.y -= settings_.gravity * dt;
        p.position += p.velocity * dt;
    }
    return true;
}

void ParticleEffect::CatchUp() const {
    size_t kept = 0;
    for (Particle& p : particles_)
        if (Replay(p, 0)) particles_[kept++] = p;
    particles_.resize(kept);
    const float cosCone = std::cos(glm::radians(settings_.coneAngle));
    for (Cohort& c : cohorts_) {
        if (c.generated) continue;
        c.generated = true;
        const glm::vec3 fwd = c.forward;
        // Any two axes across the forward one.
        const glm::vec3 helper = std::abs(fwd.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 side = glm::normalize(glm::cross(helper, fwd));
        const glm::vec3 up = glm::cross(fwd, side);
        uint32_t dirs = c.seed, life = LifetimeStream(c.seed);
        for (int i = 0; i < c.count; ++i) {
            // Uniform over the spherical cap of the cone; the turn about the axis is a random
            // point of the unit disc made unit, which spares a sine and a cosine per particle.
            const float cosT = 1.0f - Unit(dirs) * (1.0f - cosCone);
            const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
            float cx, cy, r2;
            do {
                cx = 2.0f * Unit(dirs) - 1.0f;
                cy = 2.0f * Unit(dirs) - 1.0f;
                r2 = cx * cx + cy * cy;
            } while (r2 > 1.0f || r2 < 1e-6f);
            const float inv = 1.0f / std::sqrt(r2);
            const glm::vec3 dir = fwd * cosT + (side * (cx * inv) + up * (cy * inv)) * sinT;
            Particle p;
            p.position = c.origin;
            p.velocity = dir * settings_.startSpeed;
            p.lifetime = LifetimeOf(life);
            if (settings_.spread > 0.0f) p.velocity *= 1.0f - settings_.spread * Unit(dirs);
            p.size = settings_.startSize;
            p.color = settings_.startColor;
            if (Replay(p, c.firstStep)) particles_.push_back(p);
        }
    }
    ungenerated_ = 0;
    pendingSteps_.clear();
    unshaded_ = !particles_.empty();
}

void ParticleEffect::Shade() const {
    unshaded_ = false;
    const float size0 = settings_.startSize, sizeSpan = settings_.endSize - settings_.startSize;
    const glm::vec4 color0 = settings_.startColor, colorSpan = settings_.endColor - settings_.startColor;
    for (Particle& p : particles_) {
        const float t = std::min(p.age / p.lifetime, 1.0f);
        p.size = size0 + sizeSpan * t;
        p.color = color0 + colorSpan * t;
    }
}

void ParticleEffect::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    if (!cohorts_.empty()) {
        pendingSteps_.push_back(dt);
        // An emission goes as a whole once its longest-lived particle has died.
        size_t kept = 0;
        for (Cohort& c : cohorts_) {
            c.age += dt;
            if (c.age >= c.lastDeath) {
                if (!c.generated) --ungenerated_;
                continue;
            }
            cohorts_[kept++] = c;
        }
        cohorts_.resize(kept);
        if (cohorts_.empty())
            Clear();
        else if (pendingSteps_.size() >= kMaxPendingSteps)
            CatchUp();
    }

    if (!playing_) return;
    elapsed_ += dt;
    // Frame times summed in floats fall a hair short of the duration; allow for it.
    constexpr float kSlack = 1e-4f;
    if (elapsed_ + kSlack < settings_.duration) {
        EmitUpTo(elapsed_);
        return;
    }
    EmitUpTo(settings_.duration);
    if (!settings_.loop) {
        playing_ = false;
        return;
    }
    // Each cycle of a looping effect starts with its burst again.
    elapsed_ = std::max(0.0f, elapsed_ - settings_.duration);
    elapsed_ = std::fmod(elapsed_, settings_.duration);
    emitted_ = 0;
    Emit(settings_.burstCount);
    EmitUpTo(elapsed_);
}

// Counting from the cycle's start keeps the total at rate x duration, whatever the frame times.
void ParticleEffect::EmitUpTo(float cycleTime) {
    const int target = static_cast<int>(settings_.emissionRate * cycleTime + 1e-3f);
    if (target > emitted_) {
        Emit(target - emitted_);
        emitted_ = target;
    }
}

void ParticleEffect::Register() {
    if (!registeredWith_) ParticleSimulation::Get(engine()).Add(this);
}

void ParticleEffect::Unregister() {
    if (registeredWith_) registeredWith_->Remove(this);
}

// An effect played during a build and gone before waking gets no OnDisable.
ParticleEffect::~ParticleEffect() {
    Unregister();
}

void ParticleEffect::OnEnable() {
    if (settings_.playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    playing_ = false;
    Clear();
    Unregister();
}

void ParticleEffect::Describe(nlohmann::json& out) const {
    out["playing"] = playing_;
    out["particles"] = particles().size();
}

}  // namespace engine
