#pragma once
// Sound output through SDL2_mixer's device: the game's own MixBus fills the whole stream (as the
// mixer's music hook), so every voice is mixed with the headroom and limiter the recorder
// measures. Calls come on the main thread, the stream is filled on SDL's audio thread: a mutex
// keeps the two apart.
#include <memory>

#include "platform/audio/audio_mixer.h"

namespace engine {

class SdlMixer : public AudioMixer {
public:
    // Opens the audio device; null (and a logged warning) when there is none, so the caller keeps
    // the null mixer and the game goes on silent. `channels` voices sound at most at once.
    static std::unique_ptr<SdlMixer> Open(int channels = 32);
    ~SdlMixer() override;

    void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) override;
    void SetVolume(VoiceId voice, float volume, double now) override;
    void Stop(VoiceId voice, double now) override;
    void SetPaused(bool paused) override;

    int playingChannels() const;  // voices sounding right now

    struct Impl;

private:
    explicit SdlMixer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
