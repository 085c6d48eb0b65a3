// The battle's sound player: one-shots mix on its one source, the beam is that source's own clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "battle/in_game_sound.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "screens/game_sounds.h"

// Wires the sound player by hand to a single source, without a HUD, and listens through the null
// mixer, which records what is played instead of sounding it.
class InGameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject& o = e_.CreateObject("Sound");
        source_ = &o.AddComponent<engine::AudioSource>();
        // The beam plays as the source's own clip, and looping keeps it going until it is stopped.
        // One-shots go through the same source and are still expected to play once.
        source_->SetLoop(true);
        player_ = &o.AddComponent<battle::InGameSound>();
        player_->manager.Reset(source_);
        // The clips must be registered before the lines below can fetch them from the library by
        // name.
        screens::RegisterGameSounds(e_);
        engine::ClipLibrary& clips = engine::ClipLibrary::Get(e_);
        player_->button = clips.Get("button");
        player_->gold = clips.Get("gold");
        player_->ak = clips.Get("ak");
        player_->shotgun = clips.Get("shotgun");
        player_->laser = clips.Get("laser");
        player_->explode = clips.Get("explode");
        player_->zombieAttack = clips.Get("zombieAttack");
        player_->win = clips.Get("win");
        player_->lose = clips.Get("lose");
        // One frame runs the start-up of the new components, and whatever the mixer recorded
        // during it is cleared below, so each test counts from zero.
        e_.Tick(1.0f / 60.0f);
        mixer_ = engine::AudioSystem::Get(e_).nullMixer();
        mixer_->Clear();
    }

    // The engine owns the components and the mixer; the three pointers only borrow them and are
    // valid as long as it lives.
    engine::Engine e_;
    engine::AudioSource* source_ = nullptr;
    battle::InGameSound* player_ = nullptr;
    engine::NullMixer* mixer_ = nullptr;
};

TEST_F(InGameSoundTest, EachOperationPlaysItsClipOnce) {
    struct Case {
        void (battle::InGameSound::*op)();
        const char* clip;
    };
    static const Case cases[] = {
        {&battle::InGameSound::SoundButton, "button"},   {&battle::InGameSound::SoundTakeGold, "gold"},
        {&battle::InGameSound::SoundAk, "ak"},           {&battle::InGameSound::SoundShotgun, "shotgun"},
        {&battle::InGameSound::SoundExplode, "explode"}, {&battle::InGameSound::SoundZombieAttack, "zombieAttack"},
        {&battle::InGameSound::SoundWin, "win"},         {&battle::InGameSound::SoundLose, "lose"}};
    battle::InGameSound& player = *player_;
    for (const Case& c : cases) {
        (player.*c.op)();
        EXPECT_EQ(mixer_->PlayCount(c.clip), 1) << c.clip;
    }
    // The total matches the number of cases, so no operation played an extra clip besides its own.
    EXPECT_EQ(mixer_->Plays().size(), std::size(cases));
    EXPECT_EQ(source_->clip(), nullptr);  // one-shots leave the source's own clip alone
}

TEST_F(InGameSoundTest, StoppingTheBeamKeepsTheOneShotsSounding) {
    player_->PlaySoundLaser();
    // Starting the beam puts its clip on the source, unlike the one-shots, which leave that slot
    // empty. This is what lets the beam be stopped on its own.
    ASSERT_EQ(source_->clip(), player_->laser);
    player_->SoundWin();
    player_->StopSoundLaser();
    EXPECT_EQ(source_->clip(), nullptr);
    EXPECT_TRUE(source_->isPlaying());  // the jingle goes on
    int stops = 0;
    // The recorded events show what the source's state cannot: exactly one stop was sent, and it
    // was for the laser, so the winning jingle was not cut off.
    for (auto& ev : mixer_->events())
        if (ev.kind == engine::NullMixer::Kind::Stop) {
            ++stops;
            EXPECT_EQ(ev.clip, "laser");
        }
    EXPECT_EQ(stops, 1);
}

TEST_F(InGameSoundTest, AMissingSourceOrClipPlaysNothing) {
    // The two gaps are tried in turn: first a missing clip with the source in place, then, after
    // the reset, a missing source with the clips set. Stopping a beam that never began must also
    // be harmless.
    player_->shotgun = nullptr;
    player_->SoundShotgun();
    player_->manager.Reset();
    player_->SoundButton();
    player_->PlaySoundLaser();
    player_->StopSoundLaser();
    EXPECT_TRUE(mixer_->Plays().empty());
}

// The game's sounds as an engine's library makes them.
class GameSounds : public testing::Test {
protected:
    // Each engine has a clip library of its own, so the sounds are registered with this test's
    // engine before the lookup.
    engine::AudioClipPtr Clip(const char* name) {
        screens::RegisterGameSounds(e_);
        return engine::ClipLibrary::Get(e_).Get(name);
    }
    engine::Engine e_;
};

class GameClip : public GameSounds, public testing::WithParamInterface<const char*> {};

TEST_P(GameClip, IsSynthesisedAudibleAndUnclipped) {
    engine::AudioClipPtr clip = Clip(GetParam());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, GetParam());
    EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100);
    EXPECT_GT(clip->length(), 0.05f);
    // The sum is kept in a double because a single squared sample can reach about 1.07 billion,
    // and two of those already overflow a 32-bit int.
    double energy = 0;
    int peak = 0;
    for (int16_t s : clip->samples) {
        energy += static_cast<double>(s) * s;
        // Widening to int first keeps the lowest sample right: -32768 becomes 32768, which 16 bits
        // cannot hold.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const double rms = std::sqrt(energy / static_cast<double>(clip->samples.size()));
    // A level of 300 is just under 1% of full scale, while the peak limit below works out at about
    // 29490.
    EXPECT_GT(rms, 300.0);         // not silent
    EXPECT_LT(peak, 32767 * 0.9);  // left headroom for mixing
}

// Every name becomes a test of its own, so a failure points at the one clip that caused it.
INSTANTIATE_TEST_SUITE_P(Effects, GameClip,
                         testing::Values("button", "gold", "upgrade", "ak", "shotgun", "laser", "hit", "explode",
                                         "zombie_kill", "kill_burst", "zombieAttack", "win", "lose", "music_home",
                                         "music_battle"));

TEST_F(GameSounds, MusicLoopsAreLongAndJoinWithoutAClick) {
    // The laser is checked with the music because it loops too, but it is a short clip and is
    // spared the four-second minimum.
    for (const char* name : {"music_home", "music_battle", "laser"}) {
        auto clip = Clip(name);
        ASSERT_NE(clip, nullptr);
        if (std::string(name) != "laser") {
            EXPECT_GE(clip->length(), 4.0f) << name;
        }
        // The step from the last sample back to the first is no bigger than a step inside the clip.
        int jump = std::abs(clip->samples.back() - clip->samples.front());
        // The largest step between neighbouring samples is the clip's own measure of a normal
        // change. A bigger jump at the seam would be heard as a click on each round. The
        // differences are taken as int, so they cannot wrap.
        int largest = 0;
        for (size_t i = 1; i < clip->samples.size(); ++i)
            largest = std::max(largest, std::abs(clip->samples[i] - clip->samples[i - 1]));
        EXPECT_LE(jump, largest) << name;
    }
}
