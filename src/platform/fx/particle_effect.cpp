#include "platform/fx/particle_effect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/internal/particle_simulation.h"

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

ParticleEffect::ParticleEffect(const ParticleSettings& settings) : rng_(0), settings_(Checked(settings)) {}

void ParticleEffect::SetSettings(const ParticleSettings& settings) {
    CatchUp();  // what is out was emitted under the old settings
    settings_ = Checked(settings);
    Reschedule();
}

namespace {
uint32_t Xorshift(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
float UnitOf(uint32_t bits24) {  // 0..1
    return static_cast<float>(bits24) / static_cast<float>(1u << 24);
}
float Unit(uint32_t& s) {
    return UnitOf(Xorshift(s) >> 8);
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
// Steps an effect nobody reads may fall behind before it is brought up to date anyway; well
// inside the steps the simulation keeps.
constexpr uint64_t kMaxPendingSteps = 240;
static_assert(kMaxPendingSteps < ParticleSimulation::kStepsKept);
// Frame times summed fall a hair short of the duration; allow for it.
constexpr float kSlack = 1e-4f;
}  // namespace

double ParticleEffect::Clock() const {
    return registeredWith_ ? registeredWith_->clock() : 0.0;
}

uint64_t ParticleEffect::Step() const {
    return registeredWith_ ? registeredWith_->step() : caughtUp_;
}

float ParticleEffect::elapsed() const {
    return playing_ ? static_cast<float>(Clock() - cycleStart_) : elapsed_;
}

uint32_t ParticleEffect::NextSeed() {
    // Its own generator: effects must not shift the game's seeded random sequence.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(object().creationOrder() * 2654435761u) | 1u;
    return Mix(Xorshift(rng_));
}

float ParticleEffect::LifetimeOf(uint32_t& stream) const {
    return LifetimeAt(Unit(stream));
}

float ParticleEffect::LifetimeAt(float unit) const {
    float life = settings_.lifetime;
    if (settings_.spread > 0.0f) life *= 1.0f - 0.5f * settings_.spread * unit;
    return life;
}

// The longest of `count` lifetimes drawn from the seed's stream: a lifetime only shortens as its
// draw grows, so it is the one of the smallest draw, found without making the others.
float ParticleEffect::LongestLifetime(uint32_t seed, int count) const {
    if (count <= 0) return 0.0f;
    if (!(settings_.spread > 0.0f)) return settings_.lifetime;
    uint32_t stream = LifetimeStream(seed), smallest = UINT32_MAX;
    for (int i = 0; i < count; ++i) smallest = std::min(smallest, Xorshift(stream) >> 8);
    return LifetimeAt(UnitOf(smallest));
}

void ParticleEffect::Play() {
    if (playing_) return;
    if (!enabled() || !object().activeInHierarchy()) {
        Log::Warning("ParticleEffect.Play: the effect on " + object().name() + " is inactive");
        return;
    }
    Register();
    playing_ = true;
    cycleStart_ = Clock();
    elapsed_ = 0.0f;
    emitted_ = 0;
    Emit(settings_.burstCount);
    Reschedule();
}

void ParticleEffect::Stop(bool clear) {
    if (playing_) elapsed_ = elapsed();
    playing_ = false;
    if (clear) Clear();
    Reschedule();
}

void ParticleEffect::Clear() {
    particles_.clear();
    cohorts_.clear();
    ungenerated_ = 0;
    caughtUp_ = Step();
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
    c.birth = Clock();
    c.seed = NextSeed();
    c.origin = object().position();
    c.forward = object().forward();
    c.firstStep = Step() + 1;
    c.lastDeath = LongestLifetime(c.seed, count);
    cohorts_.push_back(c);
    ++ungenerated_;
}

bool ParticleEffect::Replay(Particle& p, uint64_t fromStep, uint64_t toStep) const {
    for (uint64_t k = fromStep; k <= toStep; ++k) {
        const float dt = registeredWith_->StepTime(k);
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
    const uint64_t now = Step();
    if (now == caughtUp_ && ungenerated_ == 0) return;
    size_t kept = 0;
    for (Particle& p : particles_)
        if (Replay(p, caughtUp_ + 1, now)) particles_[kept++] = p;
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
            if (Replay(p, c.firstStep, now)) particles_.push_back(p);
        }
    }
    ungenerated_ = 0;
    caughtUp_ = now;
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

void ParticleEffect::Wake() {
    const double now = Clock();
    // An emission goes as a whole once its longest-lived particle has died.
    size_t kept = 0;
    for (const Cohort& c : cohorts_) {
        if (now - c.birth >= static_cast<double>(c.lastDeath)) {
            if (!c.generated) --ungenerated_;
            continue;
        }
        cohorts_[kept++] = c;
    }
    cohorts_.resize(kept);
    if (cohorts_.empty())
        Clear();
    else if (Step() - caughtUp_ >= kMaxPendingSteps)
        CatchUp();

    if (playing_) {
        float elapsed = static_cast<float>(now - cycleStart_);
        if (elapsed + kSlack < settings_.duration) {
            EmitUpTo(elapsed);
        } else {
            EmitUpTo(settings_.duration);
            if (!settings_.loop) {
                playing_ = false;
                elapsed_ = elapsed;
            } else {
                // Each cycle of a looping effect starts with its burst again.
                elapsed = std::max(0.0f, elapsed - settings_.duration);
                elapsed = std::fmod(elapsed, settings_.duration);
                cycleStart_ = now - static_cast<double>(elapsed);
                emitted_ = 0;
                Emit(settings_.burstCount);
                EmitUpTo(elapsed);
            }
        }
    }
    Reschedule();
}

void ParticleEffect::Reschedule() {
    if (!registeredWith_) return;
    double clock = std::numeric_limits<double>::infinity();
    uint64_t step = std::numeric_limits<uint64_t>::max();
    for (const Cohort& c : cohorts_) clock = std::min(clock, c.birth + static_cast<double>(c.lastDeath));
    if (!cohorts_.empty()) step = caughtUp_ + kMaxPendingSteps;  // before the kept steps run out
    if (playing_) {
        if (settings_.emissionRate > 0.0f)
            step = std::min(step, Step() + 1);  // emits as it goes
        else
            clock = std::min(clock, cycleStart_ + static_cast<double>(settings_.duration - kSlack));
    }
    registeredWith_->WakeAt(this, clock, step);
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
