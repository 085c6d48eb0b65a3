#pragma once
// Headless back end that also mixes what it is told to play, through the same bus as the
// speaker, in step with the engine's unscaled clock: the mix can be measured (peak, clipped
// samples) and written to a WAV file without a sound card. Every call is still recorded as by
// the NullMixer.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/mix_bus.h"

namespace engine {

class RecordingMixer : public NullMixer {
public:
    // `wavPath` empty: measure only. Mono 16-bit at the settings' rate.
    explicit RecordingMixer(std::string wavPath = {}, MixSettings settings = Mono());
    ~RecordingMixer() override;
    RecordingMixer(const RecordingMixer&) = delete;
    RecordingMixer& operator=(const RecordingMixer&) = delete;

    static MixSettings Mono() {
        MixSettings s;
        s.channels = 1;
        return s;
    }

    void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) override;
    void SetVolume(VoiceId voice, float volume, double now) override;
    void Stop(VoiceId voice, double now) override;
    void Advance(double now) override;

    const MixBus& bus() const { return bus_; }
    double seconds() const;  // [Units: s] mixed so far
    bool writing() const { return file_ != nullptr; }
    std::string Summary() const;  // "peak -3.1 dBFS, 0 clipped samples in 60.0 s"

private:
    void Close();

    MixBus bus_;
    std::string path_;
    std::FILE* file_ = nullptr;
    double start_ = -1.0;  // the clock at the first call
    int64_t frames_ = 0;
    uint32_t dataBytes_ = 0;
};

}  // namespace engine
