/*
 * Runs the voices of one source: starting a voice takes a new id from the AudioSystem, tells the
 * mixer and registers the source, after which Advance counts the position up each frame until the
 * clip's length is reached. The mixer reports no end, so these positions decide when a sound has
 * run out. An id of 0 marks an ended voice. Teardown runs Stop before Unregister, since EndVoice
 * reaches the mixer through the registration.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

AudioSource::AudioSource(AudioClipPtr clip, float volume, bool loop, bool awake)
    : playOnAwake(awake), clip_(std::move(clip)), loop_(loop) {
    // No voice exists yet, so SetVolume returns before it needs engine().
    SetVolume(volume);
}

double AudioSource::Now() const {
    return engine().time().unscaledTime;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    EndVoice(clipVoice_);
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (v == volume_) return;
    volume_ = v;
    AudioSystem* s = clipVoice_.id || !oneShots_.empty() ? engine().GetSystem<AudioSystem>() : nullptr;
    if (!s) return;
    if (clipVoice_.id) s->mixer().SetVolume(clipVoice_.id, volume_, Now());
    // One-shots keep their own scale: a volume of 0.5 with a scale of 0.4 sends 0.2.
    for (const Voice& o : oneShots_) s->mixer().SetVolume(o.id, volume_ * o.scale, Now());
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!enabled() || !object().activeInHierarchy()) {
        Log::Warning("AudioSource.Play: the source on " + object().name() + " is disabled");
        return;
    }
    EndVoice(clipVoice_);
    clipVoice_.clip = clip_;
    clipVoice_.loop = loop_;
    clipVoice_.scale = 1.0f;
    StartVoice(clipVoice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource.PlayOneShot: no clip given on " + object().name());
        return;
    }
    if (!enabled() || !object().activeInHierarchy()) {
        Log::Warning("AudioSource.PlayOneShot: the source on " + object().name() + " is disabled");
        return;
    }
    Voice& v = oneShots_.emplace_back();
    v.clip = clip;
    v.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    StartVoice(v);
}

void AudioSource::Stop() {
    EndVoice(clipVoice_);
    for (Voice& v : oneShots_) EndVoice(v);
    oneShots_.clear();
}

void AudioSource::StartVoice(Voice& v) {
    AudioSystem& s = AudioSystem::Get(engine());
    v.id = s.NextVoice();
    v.position = 0.0f;
    v.fresh = true;
    s.mixer().Play(v.id, v.clip, volume_ * v.scale, v.loop, Now());
    Register();
}

void AudioSource::EndVoice(Voice& v) {
    // Ending a voice twice does nothing, so OnDisable, OnDestroy and the destructor can each call
    // Stop.
    if (v.id == 0) return;
    if (registeredWith_) registeredWith_->mixer().Stop(v.id, Now());
    v.id = 0;
    v.position = 0.0f;
}

void AudioSource::Advance(float unscaledDt) {
    // A sound started during this frame begins to be heard at its end.
    auto step = [&](Voice& v) {
        if (v.fresh) {
            v.fresh = false;
            return;
        }
        const float length = v.clip->length();
        v.position += unscaledDt;
        // A clip of zero length ends here even when looping, which also keeps a zero divisor out
        // of the fmod below.
        if (!v.loop || length <= 0.0f) {
            if (v.position >= length) EndVoice(v);
        } else if (v.position >= length) {
            // Carries the overshoot into the next pass: with a 2 s clip, 2.25 becomes 0.25.
            v.position = std::fmod(v.position, length);
        }
    };
    if (clipVoice_.id) step(clipVoice_);
    for (Voice& v : oneShots_) step(v);
    // Ended one-shots are erased after the loop, since erasing inside it would invalidate the
    // iteration.
    std::erase_if(oneShots_, [](const Voice& v) { return v.id == 0; });
}

void AudioSource::Register() {
    // The source stays registered after its voices end, so later sounds skip this; disabling or
    // destroying it takes it off the list.
    if (registeredWith_) return;
    registeredWith_ = &AudioSystem::Get(engine());
    registeredWith_->Add(this);
}

void AudioSource::Unregister() {
    if (registeredWith_) registeredWith_->Remove(this);
    registeredWith_ = nullptr;
}

// A source that sounded during a build and went before waking gets no OnDisable.
AudioSource::~AudioSource() {
    Stop();
    Unregister();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Unregister();
}

void AudioSource::OnDestroy() {
    Stop();
    Unregister();
}

void AudioSource::Describe(nlohmann::json& out) const {
    out["volume"] = volume_;
    out["clip"] = clip_ ? nlohmann::json(clip_->name) : nlohmann::json(nullptr);
    out["playing"] = isPlaying();
}

}  // namespace engine
