/*
 * Keeps non-owning pointers to the registered sources and owns the one active mixer; once per
 * frame it advances the sources, then the mixer.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

AudioSystem& AudioSystem::Get(Engine& engine) {
    if (AudioSystem* s = engine.GetSystem<AudioSystem>()) return *s;
    return engine.AddSystem<AudioSystem>();
}

AudioSystem::AudioSystem() : mixer_(std::make_unique<NullMixer>()) {}

void AudioSystem::SetMixer(std::unique_ptr<AudioMixer> mixer) {
    if (!mixer) {
        Log::Error("AudioSystem.SetMixer: no mixer given; the current one stays");
        return;
    }
    // The old mixer is destroyed here, so a reference taken from mixer() ends with it.
    mixer_ = std::move(mixer);
}

void AudioSystem::Add(AudioSource* source) {
    // A source listed twice would be advanced twice a frame and its sounds would end early.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    std::erase(sources_, source);
}

void AudioSystem::AfterLateUpdate(Engine& engine, float, float unscaledDt) {
    for (AudioSource* s : sources_) s->Advance(unscaledDt);
    mixer_->Advance(engine.time().unscaledTime);
}

}  // namespace engine
