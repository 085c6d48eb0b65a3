#pragma once
// Sound output in the browser through Web Audio (web_audio_web.js): each clip becomes one audio
// buffer, made once; each voice is one buffer source through its own gain. Browsers keep the audio
// context suspended until the player first touches the page, so the page resumes it then; what
// plays before that is silent, as on a muted device.
#include <memory>
#include <unordered_map>

#include "platform/audio/audio_mixer.h"

namespace engine {

class WebAudioMixer : public AudioMixer {
public:
    // Null when the page has no Web Audio; the caller keeps the null mixer.
    static std::unique_ptr<WebAudioMixer> Open();

    void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) override;
    void SetVolume(VoiceId voice, float volume, double now) override;
    void Stop(VoiceId voice, double now) override;

private:
    WebAudioMixer() = default;
    // By clip, the page's buffer number; the clip is kept so its address is never reused.
    std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, int>> buffers_;
};

}  // namespace engine
