#pragma once
// Where sounds go: the AudioSystem decides what plays and for how long (clip length, unscaled
// time) and tells the back end; the back end only makes it heard (SdlMixer) or writes it down
// (NullMixer). Voice ids are given by the AudioSystem and never reused in a run.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mix_bus.h"

namespace engine {

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    // `now` is the engine's unscaled time [s]; volume [Limit: 0..1].
    virtual void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) = 0;
    virtual void SetVolume(VoiceId voice, float volume, double now) = 0;
    // Also called for a voice that already ended on its own; ignore an unknown voice.
    virtual void Stop(VoiceId voice, double now) = 0;
    // Once a frame, after the sources moved on: a back end that mixes by the clock mixes up to it.
    virtual void Advance(double /*now*/) {}
    // Stills every voice where it is (the app went to the background) or lets them go on.
    virtual void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

private:
    bool paused_ = false;
};

// Headless back end: records every call so tests and the driver can read what sounded.
class NullMixer : public AudioMixer {
public:
    enum class Kind { Play, Volume, Stop };
    struct Event {
        Kind kind;
        VoiceId voice;
        std::string clip;  // the voice's clip name
        float volume;      // at the event
        bool loop;
        double time;  // [Units: s of unscaled time]
    };

    void Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) override;
    void SetVolume(VoiceId voice, float volume, double now) override;
    void Stop(VoiceId voice, double now) override;

    const std::vector<Event>& events() const { return events_; }
    std::vector<Event> Plays() const;  // Play events only, in order
    int PlayCount(const std::string& clipName) const;
    void Clear() { events_.clear(); }

private:
    struct Live {
        VoiceId voice;
        std::string clip;
        float volume;
        bool loop;
    };
    Live* Find(VoiceId voice);

    std::vector<Event> events_;
    std::vector<Live> live_;
};

}  // namespace engine
