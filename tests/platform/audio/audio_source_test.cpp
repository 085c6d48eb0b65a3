/*
 * Runs audio sources inside a real engine and checks them from two sides: what the source says
 * about itself and which start, stop and volume events its mixer recorded. Playback advances only
 * as frames are ticked, so a test starts a sound, runs a number of 1/60 s frames and then
 * compares. Clip names are how a test finds its own sound in the record.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Engine;
using engine::NullMixer;
using Kind = engine::NullMixer::Kind;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Half a second of a constant tone: lengths in the tests are exact frame counts.
AudioClipPtr Clip(const char* name, float seconds = 0.5f) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = 22050;
    c->samples.assign(static_cast<size_t>(seconds * 22050), 1000);
    return c;
}

struct Fixture {
    Engine e;
    AudioSource* source;
    NullMixer* mixer;
    Fixture() {
        source = &e.CreateObject("sound").AddComponent<AudioSource>();
        // Not 1, so a one-shot's recorded volume shows whether the source's share was multiplied
        // in.
        source->SetVolume(0.75f);
        mixer = AudioSystem::Get(e).nullMixer();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Tick(kFrame);
    }
};
}  // namespace

TEST(AudioSource, OneShotIsRecordedAtSourceVolumeTimesScaleAndEndsAfterItsLength) {
    Fixture f;
    ASSERT_NE(f.mixer, nullptr);
    f.e.Tick(kFrame);
    f.source->PlayOneShot(Clip("ak"), 0.5f);
    ASSERT_EQ(f.mixer->Plays().size(), 1u);
    const NullMixer::Event play = f.mixer->Plays()[0];
    EXPECT_EQ(play.clip, "ak");
    // 0.75 from the fixture times the scale of 0.5.
    EXPECT_FLOAT_EQ(play.volume, 0.375f);
    EXPECT_FALSE(play.loop);
    EXPECT_TRUE(f.source->isPlaying());

    // 29 frames are 0.483 s, short of the 0.5 s clip; two more make 0.517 s and carry it past its
    // end.
    f.Frames(29);
    EXPECT_TRUE(f.source->isPlaying());
    f.Frames(2);
    EXPECT_FALSE(f.source->isPlaying());
    ASSERT_EQ(f.mixer->events().back().kind, Kind::Stop);
    // The end is noticed at a frame, not at the exact instant, so the measured length may be off
    // by one frame plus a little rounding.
    EXPECT_NEAR(f.mixer->events().back().time - play.time, 0.5, kFrame * 1.01);
}

TEST(AudioSource, SoundsRunOnUnscaledTimeWhileTheGameIsPaused) {
    Fixture f;
    f.e.SetTimeScale(0.0f);
    f.source->PlayOneShot(Clip("win"));
    // 32 frames are 0.533 s of unscaled time, while the game clock has not moved.
    f.Frames(32);
    EXPECT_FALSE(f.source->isPlaying());
}

TEST(AudioSource, LoopingClipPlaysOnUntilStoppedWhileOneShotsMixOnTop) {
    Fixture f;
    f.source->SetClip(Clip("laser"));
    f.source->SetLoop(true);
    f.source->Play();
    f.source->PlayOneShot(Clip("ak", 0.1f));
    // 1.5 s is three lengths of the loop and far beyond the 0.1 s one-shot. Wrapping round must
    // not be recorded as another play.
    f.Frames(90);
    EXPECT_TRUE(f.source->isPlaying());
    EXPECT_GT(f.source->time(), 0.0f);
    EXPECT_LT(f.source->time(), 0.5f);
    EXPECT_EQ(f.mixer->PlayCount("laser"), 1);
    EXPECT_EQ(f.mixer->PlayCount("ak"), 1);

    // What the beam's sound player does when the beam stops.
    f.source->SetClip(nullptr);
    // The clip is already null here, so Stop has to end the voice that was started, not look it up
    // by the current clip.
    f.source->Stop();
    EXPECT_FALSE(f.source->isPlaying());
    EXPECT_EQ(f.source->time(), 0.0f);
    EXPECT_EQ(f.mixer->events().back().kind, Kind::Stop);
    EXPECT_EQ(f.mixer->events().back().clip, "laser");
}

TEST(AudioSource, PlayRestartsTheClipAndStopEndsOneShotsToo) {
    Fixture f;
    f.source->SetClip(Clip("music"));
    f.source->Play();
    f.Frames(10);
    f.source->Play();
    EXPECT_EQ(f.mixer->PlayCount("music"), 2);
    EXPECT_EQ(f.source->time(), 0.0f);
    f.source->PlayOneShot(Clip("gold"));
    f.source->Stop();
    EXPECT_FALSE(f.source->isPlaying());
    int stops = 0;
    for (const auto& ev : f.mixer->events()) stops += ev.kind == Kind::Stop;
    // The second Play ends the first music voice; Stop then ends the restarted music and the
    // one-shot.
    EXPECT_EQ(stops, 3);
}

TEST(AudioSource, VolumeChangesReachWhatIsPlayingAndAreClamped) {
    Fixture f;
    f.source->SetClip(Clip("music"));
    f.source->SetLoop(true);
    f.source->Play();
    f.source->PlayOneShot(Clip("gold"), 0.5f);
    f.source->SetVolume(0.0f);  // a switch turned off plays on at volume 0
    std::vector<float> volumes;
    for (const auto& ev : f.mixer->events())
        if (ev.kind == Kind::Volume) volumes.push_back(ev.volume);
    EXPECT_EQ(volumes, (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(f.source->isPlaying());

    // NaN fails every range comparison, so clamping has to deal with it separately; it must come
    // out as silence.
    for (auto [given, kept] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}, {0.5f, 0.5f}}) {
        f.source->SetVolume(given);
        EXPECT_EQ(f.source->volume(), kept) << given;
    }
}

TEST(AudioSource, DeactivatingStopsEverythingAndPlayOnAwakeStartsOnEnable) {
    Fixture f;
    engine::SceneObject& o = f.e.CreateObject("music");
    AudioSource& music = o.AddComponent<AudioSource>(Clip("music_home"), 0.5f, true, true);
    EXPECT_TRUE(music.isPlaying());
    music.PlayOneShot(Clip("button"));
    o.SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    music.Play();  // ignored on an inactive object
    EXPECT_FALSE(music.isPlaying());
    o.SetActive(true);
    EXPECT_TRUE(music.isPlaying());
    // One play when the component was added and one on reactivation. The call made while inactive
    // adds none, and the one-shot cut off by deactivation does not come back.
    EXPECT_EQ(f.mixer->PlayCount("music_home"), 2);
    EXPECT_EQ(f.mixer->Plays().back().volume, 0.5f);
    EXPECT_TRUE(f.mixer->Plays().back().loop);
}

TEST(AudioSource, DescribesVolumeClipAndPlaying) {
    Fixture f;
    nlohmann::json out;
    f.source->Describe(out);
    EXPECT_EQ(out, (nlohmann::json{{"volume", 0.75f}, {"clip", nullptr}, {"playing", false}}));
    f.source->SetClip(Clip("laser"));
    f.source->Play();
    f.source->Describe(out);
    EXPECT_EQ(out["clip"], "laser");
    EXPECT_EQ(out["playing"], true);
}

TEST(AudioSource, SourceThatSoundedDuringABuildAndWentBeforeWakingLeavesNothingBehind) {
    Fixture f;
    f.e.BeginBuild();
    engine::SceneObject& o = f.e.CreateObject("built");
    // A build puts off waking, so this sounds before Awake, and the object is destroyed without
    // having woken. The stop must be recorded all the same.
    o.AddComponent<AudioSource>(Clip("hit"), 1.0f).PlayOneShot(Clip("hit"));
    f.e.DestroyImmediate(&o);
    f.e.EndBuild();
    f.Frames(3);
    EXPECT_EQ(f.mixer->events().back().kind, Kind::Stop);
    EXPECT_EQ(f.mixer->events().back().clip, "hit");
}
