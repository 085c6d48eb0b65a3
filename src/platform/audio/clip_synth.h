#pragma once
// Building blocks for the synthesised sounds: a float buffer that notes and noise are mixed
// into, then normalised to 16-bit PCM. The game writes its sounds as recipes over these.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw };

// Attack and release ramps, an exponential decay in between (0 for a flat hold) [Units: s].
struct Envelope {
    float attack = 0.005f;
    float release = 0.02f;
    float decay = 0.0f;  // time constant of the fall after the attack; 0 holds
};

class Buffer {
public:
    Buffer(int sampleRate, float seconds);

    // A note from `start` for `seconds`, its pitch gliding from `freq` to `freqEnd` [Units: Hz].
    void Tone(float start, float seconds, float freq, float freqEnd, Wave wave, float gain, Envelope env = {});
    // White noise through a one-pole low-pass at `cutoff` Hz.
    void Noise(float start, float seconds, float cutoff, float gain, Envelope env = {}, uint32_t seed = 1);
    // Multiplies a span by 1 - depth * (0.5 + 0.5 sin) at `rate` Hz (tremolo, growl).
    void Tremolo(float start, float seconds, float rate, float depth);

    // Scales so the loudest sample reaches `peak` [Limit: 0..1].
    AudioClipPtr Finish(std::string name, float peak) const;

    int sampleRate() const { return rate_; }

private:
    size_t Index(float seconds) const;
    float EnvelopeAt(float t, float seconds, const Envelope& env) const;

    int rate_;
    std::vector<float> data_;
};

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float Note(int midi);

}  // namespace engine::synth
