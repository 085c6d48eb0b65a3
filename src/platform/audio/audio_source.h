#pragma once
// A sound emitter on a scene object. One clip voice (Play, restarts it; loops if `loop`) plus any
// number of one-shot voices (PlayOneShot) mixed on top. Everything it plays follows its volume.
// Disabling the source or deactivating its object stops all of it; enabling it plays the clip
// when playOnAwake is set.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;
    // `awake` sets playOnAwake.
    explicit AudioSource(AudioClipPtr clip, float volume = 1.0f, bool loop = false, bool awake = false);

    const AudioClipPtr& clip() const { return clip_; }
    // Changing the clip ends the clip voice (not the one-shots); null clears it.
    void SetClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; applies at once to what is playing
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }  // takes effect at the next Play
    bool playOnAwake = false;

    // Starts the clip from its beginning; nothing without a clip or while disabled.
    void Play();
    // Plays `clip` once at volume x volumeScale [Limit: volumeScale >= 0], on top of the rest.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // Ends the clip voice and every one-shot.
    void Stop();

    // True while anything of this source sounds: the clip voice or a one-shot.
    bool isPlaying() const { return clipVoice_.id != 0 || !oneShots_.empty(); }
    // Playback position of the clip voice [Units: s]; 0 while it is not playing.
    float time() const { return clipVoice_.id != 0 ? clipVoice_.position : 0.0f; }

    // Advances the voices by dt seconds of unscaled time and ends those past their clip's length.
    // Called by the AudioSystem.
    void Advance(float unscaledDt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string TypeName() const override { return "AudioSource"; }
    void Describe(nlohmann::json& out) const override;  // "volume", "clip", "playing"

private:
    struct Voice {
        VoiceId id = 0;  // 0: none
        AudioClipPtr clip;
        float position = 0.0f;  // [Units: s]
        float scale = 1.0f;     // one-shot volume scale
        bool loop = false;
        bool fresh = true;  // started this frame: not advanced until the next
    };
    void StartVoice(Voice& v);
    void EndVoice(Voice& v);
    void Register();
    void Unregister();
    double Now() const;

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    Voice clipVoice_;
    std::vector<Voice> oneShots_;
    AudioSystem* registeredWith_ = nullptr;  // systems outlive the objects of their engine
};

}  // namespace engine
