/*
 * Synthesises sounds by adding tones and filtered noise into a float buffer and converting the
 * result to a 16-bit clip. Tone and Noise turn their times into sample ranges with Index and
 * weight each sample by EnvelopeAt. Sums may pass 1 while mixing, because Finish rescales by the
 * loudest sample; gains therefore count only relative to each other. Tremolo scales what is
 * already in the buffer, so its place among the calls matters.
 */
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/fast_trig.h"

namespace engine::synth {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float Shape(Wave wave, float phase) {  // phase in cycles, 0..1
    switch (wave) {
        case Wave::Sine:
            return SinCosTurns(phase).sin;
        case Wave::Triangle:
            // Rises from 0 to 1 over the first quarter, falls to -1 at 0.75 and returns to 0.
            return phase < 0.25f ? 4 * phase : phase < 0.75f ? 2 - 4 * phase : 4 * phase - 4;
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return phase < 0.5f ? 2 * phase : 2 * phase - 2;  // starts at 0, no click
    }
    return 0.0f;
}
}  // namespace

float Note(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

Buffer::Buffer(int sampleRate, float seconds)
    : rate_(sampleRate), data_(static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate))) {}

size_t Buffer::Index(float seconds) const {
    auto i = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate_));
    // Capped at the buffer's end, so a note running past it is cut off rather than written out of
    // bounds.
    return std::min(i, data_.size());
}

float Buffer::EnvelopeAt(float t, float seconds, const Envelope& env) const {
    float a = env.attack > 0 ? std::min(1.0f, t / env.attack) : 1.0f;
    // With a release of 0.02, a 0.1 s note is at half level 0.01 s before its end.
    float r = env.release > 0 ? std::clamp((seconds - t) / env.release, 0.0f, 1.0f) : 1.0f;
    float d = env.decay > 0 ? std::exp(-std::max(0.0f, t - env.attack) / env.decay) : 1.0f;
    return a * r * d;
}

void Buffer::Tone(float start, float seconds, float freq, float freqEnd, Wave wave, float gain, Envelope env) {
    size_t from = Index(start), to = Index(start + seconds);
    float phase = 0.0f;
    const float dt = 1.0f / static_cast<float>(rate_);
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        float f = freq + (freqEnd - freq) * (t / seconds);
        data_[i] += gain * EnvelopeAt(t, seconds, env) * Shape(wave, phase);
        // Phase is summed step by step instead of taken from f * t, which would give a wrong pitch
        // while f is gliding.
        phase += f * dt;
        phase -= std::floor(phase);
    }
}

void Buffer::Noise(float start, float seconds, float cutoff, float gain, Envelope env, uint32_t seed) {
    size_t from = Index(start), to = Index(start + seconds);
    const float dt = 1.0f / static_cast<float>(rate_);
    const float k = 1.0f - std::exp(-kTwoPi * cutoff * dt);
    uint32_t s = seed * 2654435761u + 1u;
    float y = 0.0f;
    for (size_t i = from; i < to; ++i) {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly and give a value from -1 up to just under 1.
        float white = static_cast<float>(s >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        y += k * (white - y);
        float t = static_cast<float>(i - from) * dt;
        data_[i] += gain * EnvelopeAt(t, seconds, env) * y;
    }
}

void Buffer::Tremolo(float start, float seconds, float rate, float depth) {
    size_t from = Index(start), to = Index(start + seconds);
    const float dt = 1.0f / static_cast<float>(rate_);
    for (size_t i = from; i < to; ++i) {
        float t = static_cast<float>(i - from) * dt;
        data_[i] *= 1.0f - depth * (0.5f + 0.5f * SinCosTurns(rate * t).sin);
    }
}

AudioClipPtr Buffer::Finish(std::string name, float peak) const {
    float loudest = 0.0f;
    for (float v : data_) loudest = std::max(loudest, std::abs(v));
    // With a loudest value of 2.0 and a peak of 1.0 the scale is 16383.5, which puts that sample
    // at 32767. A silent buffer gets 0 instead of a division by zero.
    const float scale = loudest > 0.0f ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate_;
    clip->samples.reserve(data_.size());
    for (float v : data_) clip->samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
    return clip;
}

}  // namespace engine::synth
