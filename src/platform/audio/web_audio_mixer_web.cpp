/*
 * Passes the mixer's calls on to script functions in the page. Play looks the clip up in buffers_,
 * hands its samples over on first use, then starts the voice by buffer number; SetVolume and Stop
 * need only the voice id. The time argument goes unused throughout.
 */
#include "platform/audio/web_audio_mixer.h"

#include <cstdint>
#include <vector>

extern "C" {
// web_audio_web.js
int roadhold_audio_open();
int roadhold_audio_buffer(const float* samples, int count, int sampleRate);
void roadhold_audio_play(double voice, int buffer, float volume, int loop);
void roadhold_audio_volume(double voice, float volume);
void roadhold_audio_stop(double voice);
}

namespace engine {

std::unique_ptr<WebAudioMixer> WebAudioMixer::Open() {
    if (!roadhold_audio_open()) return nullptr;
    return std::unique_ptr<WebAudioMixer>(new WebAudioMixer());
}

void WebAudioMixer::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double) {
    // A null or empty clip starts nothing and leaves no entry in buffers_.
    if (!clip || clip->samples.empty()) return;
    auto it = buffers_.find(clip.get());
    if (it == buffers_.end()) {
        // Web Audio holds floats; converted here rather than sample by sample in script.
        std::vector<float> pcm(clip->samples.size());
        // Dividing by 32768 puts samples in the range -1 to 1: -32768 becomes -1.0 and 16384
        // becomes 0.5.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(clip->samples[i]) * (1.0f / 32768.0f);
        const int buffer = roadhold_audio_buffer(pcm.data(), static_cast<int>(pcm.size()), clip->sampleRate);
        it = buffers_.emplace(clip.get(), std::make_pair(clip, buffer)).first;
    }
    // Voice ids stay far below 2^53, so a double carries them whole.
    roadhold_audio_play(static_cast<double>(voice), it->second.second, volume, loop ? 1 : 0);
}

void WebAudioMixer::SetVolume(VoiceId voice, float volume, double) {
    roadhold_audio_volume(static_cast<double>(voice), volume);
}

void WebAudioMixer::Stop(VoiceId voice, double) {
    roadhold_audio_stop(static_cast<double>(voice));
}

}  // namespace engine
