#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/clip_synth.h"
#include "platform/audio/sdl_mixer.h"

using engine::SdlMixer;

namespace {
engine::AudioClipPtr Tone(const char* name, float seconds) {
    engine::synth::Buffer b(22050, seconds);
    b.Tone(0, seconds, 220, 220, engine::synth::Wave::Triangle, 1.0f);
    return b.Finish(name, 0.5f);
}
}  // namespace

// SDL's dummy driver mixes without a sound card, so the back end runs on any machine.
TEST(SdlMixer, PlaysStopsAndIgnoresVoicesItDoesNotKnow) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<SdlMixer> mixer = SdlMixer::Open(4);
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";

    auto music = Tone("music", 2.0f);
    auto shot = Tone("shot", 0.15f);
    mixer->Play(1, music, 0.5f, true, 0.0);
    mixer->Play(2, shot, 1.0f, false, 0.0);
    EXPECT_EQ(mixer->playingChannels(), 2);
    mixer->SetVolume(1, 0.0f, 0.0);
    EXPECT_EQ(mixer->playingChannels(), 2);  // silenced, still running
    mixer->Stop(1, 0.0);
    mixer->Stop(1, 0.0);
    mixer->Stop(99, 0.0);
    mixer->SetVolume(99, 1.0f, 0.0);
    EXPECT_LE(mixer->playingChannels(), 1);
    mixer->Stop(2, 0.0);
    EXPECT_EQ(mixer->playingChannels(), 0);

    // More voices than channels: the extra ones are dropped, not queued.
    for (engine::VoiceId v = 10; v < 16; ++v) mixer->Play(v, music, 1.0f, true, 0.0);
    EXPECT_EQ(mixer->playingChannels(), 4);
}
