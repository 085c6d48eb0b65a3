#pragma once
// The game's own mix of every voice into one stream, shared by the speaker (SdlMixer) and the
// recorder (RecordingMixer), so what a test measures is what a player hears. Each voice is scaled
// by `voiceGain` for headroom, and a peak limiter on the sum keeps every sample at or under
// `ceiling`: a busy fight gets quieter for a moment instead of clipping.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace engine {

using VoiceId = uint64_t;

struct MixSettings {
    int sampleRate = 44100;   // [Units: Hz] of the output
    int channels = 2;         // interleaved, the mono voices the same on each
    int maxVoices = 32;       // a voice beyond these is dropped, as by a device's mixer
    float voiceGain = 0.5f;   // each voice's share before the limiter [Limit: 0..1]
    float ceiling = 0.8913f;  // the loudest the output may go: -1 dBFS [Limit: 0..1]
    float release = 0.25f;    // [Units: s] the limiter's gain returning to 1
    bool limiter = true;      // off: the plain saturating sum a channel mixer makes
};

class MixBus {
public:
    explicit MixBus(MixSettings settings = {});

    // False (and nothing starts) when every voice slot is busy.
    bool Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop);
    void SetVolume(VoiceId voice, float volume);
    void Stop(VoiceId voice);  // unknown voices are ignored
    void StopAll() { voices_.clear(); }

    // Adds the next `frames` frames (channels samples each) to nothing: `out` is overwritten.
    void Render(int16_t* out, int frames);

    int playing() const { return static_cast<int>(voices_.size()); }
    const MixSettings& settings() const { return settings_; }

    // Of everything rendered so far.
    int peak() const { return peak_; }                     // largest |sample|, 0..32767
    int64_t clipped() const { return clipped_; }           // samples at full scale
    int64_t rendered() const { return renderedSamples_; }  // samples written
    double PeakDbfs() const;                               // -inf for silence

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        float volume;
        bool loop;
        double position;  // in the clip's samples
    };

    MixSettings settings_;
    std::vector<Voice> voices_;
    std::vector<float> sum_;  // one frame's worth per output frame (mono before spreading)
    float gain_ = 1.0f;       // the limiter's current gain
    float releaseStep_ = 0.0f;
    int peak_ = 0;
    int64_t clipped_ = 0;
    int64_t renderedSamples_ = 0;
};

}  // namespace engine
