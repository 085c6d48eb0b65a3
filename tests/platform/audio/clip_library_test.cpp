#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio/clip_library.h"

using engine::ClipLibrary;

class GameClip : public testing::TestWithParam<const char*> {};

TEST_P(GameClip, IsSynthesisedAudibleAndUnclipped) {
    engine::AudioClipPtr clip = ClipLibrary::Global().Get(GetParam());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam());
    EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100);
    EXPECT_GT(clip->length(), 0.05f);
    double energy = 0;
    int peak = 0;
    for (int16_t s : clip->samples) {
        energy += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size()));
    EXPECT_GT(rms, 300.0);         // not silent
    EXPECT_LT(peak, 32767 * 0.9);  // left headroom for mixing
}

INSTANTIATE_TEST_SUITE_P(Effects, GameClip,
                         testing::Values("button", "gold", "upgrade", "ak", "shotgun", "laser", "hit", "explode",
                                         "zombieAttack", "win", "lose", "music_home", "music_battle"));

TEST(ClipLibrary, MusicLoopsAreLongAndJoinWithoutAClick) {
    for (const char* name : {"music_home", "music_battle", "laser"}) {
        auto clip = ClipLibrary::Global().Get(name);
        ASSERT_NE(clip, nullptr);
        if (std::string(name) != "laser") {
            EXPECT_GE(clip->length(), 4.0f) << name;
        }
        // The step from the last sample back to the first is no bigger than a step inside the clip.
        int jump = std::abs(clip->samples.back() - clip->samples.front());
        int largest = 0;
        for (size_t i = 1; i < clip->samples.size(); ++i)
            largest = std::max(largest, std::abs(clip->samples[i] - clip->samples[i - 1]));
        EXPECT_LE(jump, largest) << name;
    }
}

TEST(ClipLibrary, UnknownNameAnswersNull) {
    EXPECT_EQ(ClipLibrary::Global().Get("trumpet"), nullptr);
    EXPECT_FALSE(ClipLibrary::Global().Has("trumpet"));
}
