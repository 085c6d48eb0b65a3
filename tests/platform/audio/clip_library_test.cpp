#include <gtest/gtest.h>

#include "platform/audio/clip_library.h"
#include "platform/audio/clip_synth.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::ClipLibrary;

namespace {
engine::AudioClipPtr Beep(const char* name) {
    engine::synth::Buffer b(22050, 0.1f);
    b.Tone(0, 0.1f, 440, 440, engine::synth::Wave::Sine, 1.0f);
    return b.Finish(name, 0.5f);
}
}  // namespace

// Recipes are kept until their sound is first asked for, then made once for that engine.
TEST(ClipLibrary, ARecipeRunsOnFirstUseOnceAndOnlyForItsEngine) {
    int made = 0;
    engine::Engine a;
    ClipLibrary::Get(a).Register("beep", [&made] {
        ++made;
        return Beep("beep");
    });
    EXPECT_TRUE(ClipLibrary::Get(a).Has("beep"));
    EXPECT_EQ(made, 0);
    engine::AudioClipPtr first = ClipLibrary::Get(a).Get("beep");
    ASSERT_NE(first, nullptr);
    // The same pointer, not just an equal clip: the second request is answered from what the first
    // one made.
    EXPECT_EQ(ClipLibrary::Get(a).Get("beep"), first);
    EXPECT_EQ(made, 1);

    engine::LogCapture log;
    engine::Engine b;
    EXPECT_FALSE(ClipLibrary::Get(b).Has("beep"));
    EXPECT_EQ(ClipLibrary::Get(b).Get("beep"), nullptr);
    // Has asks quietly; only the failed Get names the missing clip in the log, and only once.
    EXPECT_EQ(log.Count("\"beep\""), 1u);
}

// Prepare makes the sound ahead of its first use, once, and is silent for names it does not know.
TEST(ClipLibrary, PrepareMakesTheSoundOnceAheadOfItsFirstUse) {
    int made = 0;
    engine::Engine e;
    ClipLibrary& clips = ClipLibrary::Get(e);
    clips.Register("beep", [&made] {
        ++made;
        return Beep("beep");
    });
    engine::LogCapture log;
    clips.Prepare("beep");
    clips.Prepare("beep");
    clips.Prepare("trumpet");
    EXPECT_EQ(made, 1);
    EXPECT_NE(clips.Get("beep"), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(log.Count("trumpet"), 0u);
}

TEST(ClipLibrary, UnknownNamesAndRecipesThatMakeNothingAnswerNull) {
    engine::Engine e;
    ClipLibrary& clips = ClipLibrary::Get(e);
    // A recipe may return null. The name is then registered, yet asking for it still gives
    // nothing.
    clips.Register("broken", [] { return engine::AudioClipPtr(); });
    EXPECT_EQ(clips.Get("trumpet"), nullptr);
    EXPECT_FALSE(clips.Has("trumpet"));
    EXPECT_EQ(clips.Get("broken"), nullptr);

    clips.Add(Beep("broken"));  // a ready clip replaces the recipe
    EXPECT_NE(clips.Get("broken"), nullptr);
}
