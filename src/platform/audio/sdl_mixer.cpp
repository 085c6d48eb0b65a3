#include "platform/audio/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/core/log.h"

namespace engine {

struct SdlMixer::Impl {
    struct Chunk {
        AudioClipPtr clip;       // keeps the clip's address from being reused while cached
        std::vector<Uint8> pcm;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    std::map<const AudioClip*, Chunk> chunks;
    std::vector<VoiceId> channelOwner;  // per mixer channel: the voice last started on it
    std::unordered_map<VoiceId, int> voiceChannel;
    bool warnedFull = false;

    ~Impl() {
        Mix_HaltChannel(-1);
        for (auto& [key, c] : chunks) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end()) return it->second.chunk;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format, static_cast<Uint8>(channels),
                              frequency) < 0) {
            Log::Warning(std::string("SdlMixer: cannot convert clip \"") + clip->name + "\": " + SDL_GetError());
            return nullptr;
        }
        Chunk c;
        c.clip = clip;
        const size_t bytes = clip->samples.size() * sizeof(int16_t);
        c.pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        if (bytes > 0) std::memcpy(c.pcm.data(), clip->samples.data(), bytes);
        cvt.buf = c.pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            Log::Warning(std::string("SdlMixer: cannot convert clip \"") + clip->name + "\": " + SDL_GetError());
            return nullptr;
        }
        c.pcm.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
        c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        chunks.emplace(clip.get(), std::move(c));
        return chunk;
    }

    int FreeChannel() const {
        for (int i = 0; i < static_cast<int>(channelOwner.size()); ++i)
            if (!Mix_Playing(i)) return i;
        return -1;
    }

    // The channel still playing this voice, or -1 once it ended or was taken by another.
    int ChannelOf(VoiceId voice) const {
        auto it = voiceChannel.find(voice);
        if (it == voiceChannel.end()) return -1;
        return channelOwner[static_cast<size_t>(it->second)] == voice ? it->second : -1;
    }
};

namespace {
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
        Log::Warning(std::string("no audio output, sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    int outChannels = 0;
    Mix_QuerySpec(&impl->frequency, &impl->format, &outChannels);
    impl->channels = outChannels;
    const int n = Mix_AllocateChannels(std::max(channels, 1));
    impl->channelOwner.assign(static_cast<size_t>(n), 0);
    return std::unique_ptr<SdlMixer>(new SdlMixer(std::move(impl)));
}

SdlMixer::SdlMixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlMixer::~SdlMixer() = default;

void SdlMixer::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double) {
    if (!clip || clip->samples.empty()) return;
    Mix_Chunk* chunk = impl_->ChunkFor(clip);
    if (!chunk) return;
    const int channel = impl_->FreeChannel();
    if (channel < 0) {
        // Every channel busy: this sound is dropped, as a real mixer would.
        if (!impl_->warnedFull) Log::Warning("SdlMixer: all channels busy, sounds are being dropped");
        impl_->warnedFull = true;
        return;
    }
    Mix_Volume(channel, ToMixVolume(volume));  // before it starts, so there is no loud blip
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return;
    impl_->channelOwner[static_cast<size_t>(channel)] = voice;
    impl_->voiceChannel[voice] = channel;
}

void SdlMixer::SetVolume(VoiceId voice, float volume, double) {
    if (int ch = impl_->ChannelOf(voice); ch >= 0) Mix_Volume(ch, ToMixVolume(volume));
}

void SdlMixer::Stop(VoiceId voice, double) {
    if (int ch = impl_->ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        impl_->channelOwner[static_cast<size_t>(ch)] = 0;
    }
    impl_->voiceChannel.erase(voice);
}

void SdlMixer::SetPaused(bool paused) {
    if (paused == this->paused()) return;
    AudioMixer::SetPaused(paused);
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

int SdlMixer::playingChannels() const {
    return Mix_Playing(-1);
}

}  // namespace engine
