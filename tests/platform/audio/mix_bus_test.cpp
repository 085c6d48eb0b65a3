#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/clip_synth.h"
#include "platform/audio/mix_bus.h"
#include "platform/audio/recording_mixer.h"

using engine::MixBus;
using engine::MixSettings;

namespace {

engine::AudioClipPtr Square(float seconds, float peak, int rate = 44100) {
    engine::synth::Buffer b(rate, seconds);
    b.Tone(0, seconds, 110, 110, engine::synth::Wave::Square, 1.0f, {.attack = 0.0f, .release = 0.0f});
    return b.Finish("square", peak);
}

MixSettings Mono(bool limiter, float voiceGain) {
    MixSettings s;
    s.channels = 1;
    s.limiter = limiter;
    s.voiceGain = voiceGain;
    return s;
}

int Render(MixBus& bus, float seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * 44100));
    bus.Render(out.data(), static_cast<int>(out.size()));
    int loudest = 0;
    for (int16_t v : out) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
    return loudest;
}

}  // namespace

// A crowd of full-scale sounds at once, as a busy fight plays them: the plain sum a channel mixer
// makes clips, the game's bus stays under -1 dBFS.
TEST(MixBus, ManyLoudVoicesClipWithoutTheLimiterAndStayUnderTheCeilingWithIt) {
    for (bool limiter : {false, true}) {
        MixBus bus(Mono(limiter, limiter ? 0.5f : 1.0f));
        for (engine::VoiceId v = 1; v <= 24; ++v) bus.Play(v, Square(0.5f, 1.0f), 1.0f, v % 3 == 0);
        Render(bus, 1.0f);
        if (limiter) {
            EXPECT_EQ(bus.clipped(), 0);
            EXPECT_LE(bus.PeakDbfs(), -1.0 + 1e-3);
            EXPECT_GT(bus.PeakDbfs(), -1.5);  // loud still: the limiter holds it at its ceiling
        } else {
            EXPECT_GT(bus.clipped(), 1000);
            EXPECT_DOUBLE_EQ(bus.PeakDbfs(), 0.0);
        }
    }
}

// One sound alone is only scaled by its headroom share: the limiter leaves it be, even right
// after a burst it had to hold down (once its release has run).
TEST(MixBus, AQuietVoiceAloneIsOnlyScaledByItsShare) {
    MixBus bus(Mono(true, 0.5f));
    for (engine::VoiceId v = 1; v <= 16; ++v) bus.Play(v, Square(0.2f, 1.0f), 1.0f, false);
    Render(bus, 0.3f);
    EXPECT_EQ(bus.playing(), 0);  // ended on their own
    Render(bus, 2.0f);            // the limiter's release
    bus.Play(99, Square(0.5f, 0.5f), 0.8f, false);
    const int loudest = Render(bus, 0.4f);
    EXPECT_NEAR(loudest, 0.5 * 0.8 * 0.5 * 32767, 40);
}

TEST(MixBus, DropsVoicesPastItsLimitAndStretchesHalfRateClips) {
    MixSettings s = Mono(true, 0.5f);
    s.maxVoices = 2;
    MixBus bus(s);
    auto clip = Square(0.1f, 0.5f, 22050);
    EXPECT_TRUE(bus.Play(1, clip, 1.0f, false));
    EXPECT_TRUE(bus.Play(2, clip, 1.0f, false));
    EXPECT_FALSE(bus.Play(3, clip, 1.0f, false));
    bus.Stop(2);
    bus.Stop(42);  // unknown: ignored
    EXPECT_EQ(bus.playing(), 1);
    // A 22050 Hz clip lasts twice its samples in frames at 44100.
    const int frames = static_cast<int>(clip->samples.size()) * 2;
    std::vector<int16_t> out(static_cast<size_t>(frames));
    bus.Render(out.data(), frames - 4);
    EXPECT_EQ(bus.playing(), 1);
    bus.Render(out.data(), 10);
    EXPECT_EQ(bus.playing(), 0);
}

// The recorder mixes by the engine's clock and writes a WAV of what it mixed.
TEST(RecordingMixer, WritesTheMixItMeasuresByTheClock) {
    const auto path = std::filesystem::temp_directory_path() / "roadhold_recording_test.wav";
    {
        engine::RecordingMixer mixer(path.string());
        mixer.Advance(10.0);  // the clock starts where the engine is
        mixer.Play(1, Square(0.25f, 1.0f), 1.0f, false, 10.0);
        mixer.Advance(10.5);
        mixer.Stop(1, 10.5);
        mixer.Advance(11.0);
        EXPECT_NEAR(mixer.seconds(), 1.0, 1e-3);
        EXPECT_EQ(mixer.bus().clipped(), 0);
        EXPECT_EQ(mixer.PlayCount("square"), 1);  // still the recording null mixer
        EXPECT_NE(mixer.Summary().find("0 clipped samples in 1.0 s"), std::string::npos) << mixer.Summary();
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 44100u * 2u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 36, 4), "data");
    std::filesystem::remove(path);
}
