#pragma once
// Sound output through SDL2_mixer: each clip becomes one chunk (converted once to the device's
// format), each voice plays on a free channel (loops with -1), volumes follow the sources.
#include <memory>

#include "platform/audio/audio_mixer.h"

namespace engine {

class SdlMixer : public AudioMixer {
public:
    // Opens the audio device; null (and a logged warning) when there is none, so the caller keeps
    // the null mixer and the game goes on silent.
    static std::unique_ptr<SdlMixer> Open(int channels = 32);
    ~SdlMixer() override;

    void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) override;
    void SetVolume(VoiceId voice, float volume, double now) override;
    void Stop(VoiceId voice, double now) override;
    void SetPaused(bool paused) override;

    int playingChannels() const;  // channels sounding right now

    struct Impl;

private:
    explicit SdlMixer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
