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
    settings_ = Checked(settings);
}

float ParticleEffect::NextRandom() {
    // Its own generator: effects must not shift the game's seeded random sequence.
    if (rng_ == 0) rng_ = static_cast<uint32_t>(object().creationOrder() * 2654435761u) | 1u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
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
    head_ = 0;
}

void ParticleEffect::Emit(int count) {
    const glm::vec3 origin = object().position();
    const glm::vec3 fwd = object().forward();
    // Any two axes across the forward one.
    const glm::vec3 helper = std::abs(fwd.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, fwd));
    const glm::vec3 up = glm::cross(fwd, side);
    const float cosCone = std::cos(glm::radians(settings_.coneAngle));
    if (count <= 0) return;
    const int room = settings_.maxParticles - static_cast<int>(particles_.size() - head_);
    count = std::min(count, room);
    if (count <= 0) return;
    if (head_ > 0 && particles_.size() + static_cast<size_t>(count) > particles_.capacity()) Compact();
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap of the cone; the turn about the axis is a random point
        // of the unit disc made unit, which spares a sine and a cosine per particle.
        const float cosT = 1.0f - NextRandom() * (1.0f - cosCone);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float cx, cy, r2;
        do {
            cx = 2.0f * NextRandom() - 1.0f;
            cy = 2.0f * NextRandom() - 1.0f;
            r2 = cx * cx + cy * cy;
        } while (r2 > 1.0f || r2 < 1e-6f);
        const float inv = 1.0f / std::sqrt(r2);
        const glm::vec3 dir = fwd * cosT + (side * (cx * inv) + up * (cy * inv)) * sinT;
        Particle& p = particles_.emplace_back();
        p.position = origin;
        p.velocity = dir * settings_.startSpeed;
        p.lifetime = settings_.lifetime;
        if (settings_.spread > 0.0f) {
            p.velocity *= 1.0f - settings_.spread * NextRandom();
            p.lifetime *= 1.0f - 0.5f * settings_.spread * NextRandom();
        }
        p.size = settings_.startSize;
        p.color = settings_.startColor;
    }
}

void ParticleEffect::Shade() const {
    unshaded_ = false;
    const float size0 = settings_.startSize, sizeSpan = settings_.endSize - settings_.startSize;
    const glm::vec4 color0 = settings_.startColor, colorSpan = settings_.endColor - settings_.startColor;
    for (size_t i = head_, n = particles_.size(); i < n; ++i) {
        Particle& p = particles_[i];
        const float t = std::min(p.age / p.lifetime, 1.0f);
        p.size = size0 + sizeSpan * t;
        p.color = color0 + colorSpan * t;
    }
}

void ParticleEffect::Compact() {
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

void ParticleEffect::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    const float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
    const float fall = settings_.gravity * dt;
    size_t dead = 0;
    for (size_t i = head_, n = particles_.size(); i < n; ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            ++dead;
            continue;
        }
        p.velocity *= keep;
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
    }
    unshaded_ = head_ < particles_.size();
    if (dead > 0) {
        // The dead are a prefix unless the lifetime was changed under particles already out.
        size_t k = head_;
        while (k < particles_.size() && particles_[k].age >= particles_[k].lifetime) ++k;
        if (k - head_ == dead) {
            head_ = k;
        } else {
            Compact();
            std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
        }
        if (head_ == particles_.size())
            Clear();
        else if (head_ * 2 > particles_.size())
            Compact();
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
    out["particles"] = particles_.size() - head_;
}

}  // namespace engine
