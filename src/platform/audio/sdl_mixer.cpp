/*
 * Plays the mix through SDL_mixer, which pulls audio by calling Fill on its own thread. The game's
 * calls only change the bus, and the next Fill makes the change heard. Both sides take the same
 * mutex around their work on the voices. Open sets up the bus completely before hooking Fill, and
 * the Impl destructor unhooks it before the bus is destroyed.
 */
#include "platform/audio/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/audio/mix_bus.h"
#include "platform/core/log.h"

namespace engine {

struct SdlMixer::Impl {
    std::mutex mutex;
    // Optional because its settings are known only after the device has been opened and queried.
    std::optional<MixBus> bus;
    bool warnedFull = false;
    bool paused = false;  // the bus is hooked as music, which Mix_Pause does not reach

    ~Impl() {
        Mix_HookMusic(nullptr, nullptr);  // waits for a fill under way
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void Fill(void* self, Uint8* stream, int len) {
        auto* impl = static_cast<Impl*>(self);
        const int channels = impl->bus->settings().channels;
        // Bytes to frames: 4096 bytes of 16-bit stereo are 1024 frames.
        const int frames = len / static_cast<int>(sizeof(int16_t)) / channels;
        std::lock_guard lock(impl->mutex);
        if (impl->paused) {
            // Without a Render call the voices keep their positions and go on from there after the
            // pause.
            std::memset(stream, 0, static_cast<size_t>(len));
            return;
        }
        impl->bus->Render(reinterpret_cast<int16_t*>(stream), frames);
    }
};

std::unique_ptr<SdlMixer> SdlMixer::Open(int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    // Signed 16-bit in the machine's order: the bus writes that and nothing else.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
        Log::Warning(std::string("no audio output, sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, outChannels = 0;
    Uint16 format = 0;
    // The device may have settled on another rate or channel count than requested, and the bus has
    // to match it.
    Mix_QuerySpec(&frequency, &format, &outChannels);
    if (format != AUDIO_S16SYS || outChannels < 1) {
        Log::Warning("no 16-bit audio output, sound is off");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    MixSettings settings;
    settings.sampleRate = frequency;
    settings.channels = outChannels;
    settings.maxVoices = std::max(channels, 1);
    impl->bus.emplace(settings);
    // From here Fill can run at any moment. The pointer stays valid when the unique_ptr is moved,
    // as the Impl itself stays in place.
    Mix_HookMusic(&Impl::Fill, impl.get());
    return std::unique_ptr<SdlMixer>(new SdlMixer(std::move(impl)));
}

SdlMixer::SdlMixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
SdlMixer::~SdlMixer() = default;

void SdlMixer::Play(VoiceId voice, const AudioClipPtr& clip, float volume, bool loop, double) {
    // Caught here so that an empty clip does not set off the warning about busy channels.
    if (!clip || clip->samples.empty()) return;
    std::lock_guard lock(impl_->mutex);
    if (!impl_->bus->Play(voice, clip, volume, loop) && !impl_->warnedFull) {
        // Every voice busy: this sound is dropped, as a real mixer would.
        Log::Warning("SdlMixer: all channels busy, sounds are being dropped");
        impl_->warnedFull = true;
    }
}

void SdlMixer::SetVolume(VoiceId voice, float volume, double) {
    std::lock_guard lock(impl_->mutex);
    impl_->bus->SetVolume(voice, volume);
}

void SdlMixer::Stop(VoiceId voice, double) {
    std::lock_guard lock(impl_->mutex);
    impl_->bus->Stop(voice);
}

void SdlMixer::SetPaused(bool paused) {
    if (paused == this->paused()) return;
    AudioMixer::SetPaused(paused);
    std::lock_guard lock(impl_->mutex);
    // The audio thread reads this copy under the lock; it does not look at the base class flag.
    impl_->paused = paused;
}

int SdlMixer::playingChannels() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->bus->playing();
}

}  // namespace engine
