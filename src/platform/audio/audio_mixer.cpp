/*
 * Keeps two lists: live voices, which supply the clip name and loop flag that later calls do not
 * pass, and an event log. Play adds to both, SetVolume updates the live entry and logs it, and
 * Stop logs and then drops the entry. SetVolume and Stop leave no event for a voice that is not
 * live.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>

namespace engine {

NullMixer::Live* NullMixer::Find(VoiceId voice) {
    auto it = std::find_if(live_.begin(), live_.end(), [&](const Live& l) { return l.voice == voice; });
    return it == live_.end() ? nullptr : &*it;
}

void NullMixer::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double now) {
    std::string name = clip ? clip->name : std::string();
    live_.push_back({voice, name, volume, loop});
    events_.push_back({Kind::Play, voice, std::move(name), volume, loop, now});
}

void NullMixer::SetVolume(VoiceId voice, float volume, double now) {
    Live* l = Find(voice);
    if (!l) return;
    l->volume = volume;
    events_.push_back({Kind::Volume, voice, l->clip, volume, l->loop, now});
}

void NullMixer::Stop(VoiceId voice, double now) {
    Live* l = Find(voice);
    if (!l) return;
    // Logged before the erase, because l points into live_ and its entry is gone afterwards.
    events_.push_back({Kind::Stop, voice, l->clip, l->volume, l->loop, now});
    live_.erase(live_.begin() + (l - live_.data()));
}

std::vector<NullMixer::Event> NullMixer::Plays() const {
    std::vector<Event> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
                 [](const Event& e) { return e.kind == Kind::Play; });
    return out;
}

int NullMixer::PlayCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [&](const Event& e) { return e.kind == Kind::Play && e.clip == clipName; }));
}

}  // namespace engine
