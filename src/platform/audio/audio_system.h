#pragma once
// Holds the active mixer back end (a NullMixer until the program installs another) and advances
// the playing sources after LateUpdate in unscaled time, so sounds run on while the game is paused.
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/system.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
public:
    static AudioSystem& Get(Engine& engine);

    AudioSystem();
    AudioMixer& mixer() { return *mixer_; }
    // The recording mixer while it is the active one, else null.
    NullMixer* nullMixer() { return dynamic_cast<NullMixer*>(mixer_.get()); }
    // Sounds already playing are not carried over: the new back end hears what starts after this.
    void SetMixer(std::unique_ptr<AudioMixer> mixer);

    VoiceId NextVoice() { return ++lastVoice_; }

    void Add(AudioSource* source);
    void Remove(AudioSource* source);

    void AfterLateUpdate(Engine& engine, float dt, float unscaledDt) override;

private:
    std::unique_ptr<AudioMixer> mixer_;
    std::vector<AudioSource*> sources_;
    VoiceId lastVoice_ = 0;
};

}  // namespace engine
