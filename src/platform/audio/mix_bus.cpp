/*
 * Mixes the playing voices into interleaved 16-bit frames. Render adds each voice, resampled to
 * the output rate, into a mono float sum, drops the finished ones, then runs the limiter and
 * writes the same value to each channel. Voice positions and the limiter's gain carry over between
 * calls, so the stream does not depend on how it is cut into blocks. There is no locking here;
 * callers on several threads have to take turns.
 */
#include "platform/audio/mix_bus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

MixBus::MixBus(MixSettings settings) : settings_(settings) {
    settings_.sampleRate = std::max(settings_.sampleRate, 1);
    settings_.channels = std::clamp(settings_.channels, 1, 8);
    settings_.maxVoices = std::max(settings_.maxVoices, 1);
    settings_.ceiling = std::clamp(settings_.ceiling, 0.0f, 1.0f);
    const float releaseSamples = std::max(settings_.release, 0.001f) * static_cast<float>(settings_.sampleRate);
    // At 44100 Hz and 0.25 s this is about 1/11025, so the gap to full gain shrinks to some 37% of
    // itself in 0.25 s.
    releaseStep_ = 1.0f - std::exp(-1.0f / releaseSamples);
}

bool MixBus::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop) {
    // Render relies on this: it reads samples[at] and takes fmod by the length, neither of which
    // works for an empty clip.
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return false;
    if (static_cast<int>(voices_.size()) >= settings_.maxVoices) return false;
    voices_.push_back({voice, clip, std::clamp(volume, 0.0f, 1.0f), loop, 0.0});
    return true;
}

void MixBus::SetVolume(VoiceId voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
}

void MixBus::Stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void MixBus::Render(int16_t* out, int frames) {
    if (frames <= 0) return;
    sum_.assign(static_cast<size_t>(frames), 0.0f);
    for (Voice& v : voices_) {
        const auto& samples = v.clip->samples;
        // A 22050 Hz clip in a 44100 Hz stream steps by 0.5 samples per output frame.
        const double step = static_cast<double>(v.clip->sampleRate) / settings_.sampleRate;
        const double length = static_cast<double>(samples.size());
        const float gain = v.volume * settings_.voiceGain / 32768.0f;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length) {
                if (!v.loop) break;
                // fmod keeps the overshoot, so 100.5 in a loop of 100 samples goes on at 0.5 and
                // the loop stays in time.
                v.position = std::fmod(v.position, length);
            }
            // Linear between neighbours: clips are often made at half the output rate.
            const auto at = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(at));
            const float a = samples[at];
            const float b = at + 1 < samples.size() ? samples[at + 1] : (v.loop ? samples[0] : 0.0f);
            sum_[static_cast<size_t>(i)] += (a + (b - a) * frac) * gain;
            v.position += step;
        }
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->samples.size()); });

    const int channels = settings_.channels;
    for (int i = 0; i < frames; ++i) {
        float x = sum_[static_cast<size_t>(i)];
        if (settings_.limiter) {
            // Down at once to what keeps this sample under the ceiling, back up slowly: no sample
            // ever passes it, and the release is slow enough not to pump on every shot.
            const float level = std::abs(x);
            const float needed = level > settings_.ceiling ? settings_.ceiling / level : 1.0f;
            if (needed < gain_)
                gain_ = needed;
            else
                gain_ += (1.0f - gain_) * releaseStep_;
            // The gain's step back up may land above what this sample allows, so the smaller of
            // the two is used. A level of 1.7826 under a 0.8913 ceiling gets 0.5.
            x *= std::min(gain_, needed);
        }
        const long value = std::clamp(std::lround(x * 32768.0f), -32768L, 32767L);
        // -32768 counts as 32767, which keeps the peak at or below 0 dBFS.
        const int magnitude = static_cast<int>(std::min(std::labs(value), 32767L));
        peak_ = std::max(peak_, magnitude);
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(value);
        if (magnitude >= 32767) clipped_ += channels;
        renderedSamples_ += channels;
    }
}

double MixBus::PeakDbfs() const {
    if (peak_ <= 0) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(static_cast<double>(peak_) / 32767.0);
}

}  // namespace engine
