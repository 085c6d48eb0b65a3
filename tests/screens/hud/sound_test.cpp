// The battle's sound player: one-shots mix on its one source, the beam is that source's own clip.
#include <gtest/gtest.h>

#include "battle/in_game_sound.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"

class InGameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneObject& o = e_.CreateObject("Sound");
        source_ = &o.AddComponent<engine::AudioSource>();
        source_->SetLoop(true);
        player_ = &o.AddComponent<battle::InGameSound>();
        player_->manager.Reset(source_);
        engine::ClipLibrary& clips = engine::ClipLibrary::Global();
        player_->button = clips.Get("button");
        player_->gold = clips.Get("gold");
        player_->ak = clips.Get("ak");
        player_->shotgun = clips.Get("shotgun");
        player_->laser = clips.Get("laser");
        player_->explode = clips.Get("explode");
        player_->zombieAttack = clips.Get("zombieAttack");
        player_->win = clips.Get("win");
        player_->lose = clips.Get("lose");
        e_.Tick(1.0f / 60.0f);
        mixer_ = engine::AudioSystem::Get(e_).nullMixer();
        mixer_->Clear();
    }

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
    EXPECT_EQ(mixer_->Plays().size(), std::size(cases));
    EXPECT_EQ(source_->clip(), nullptr);  // one-shots leave the source's own clip alone
}

TEST_F(InGameSoundTest, StoppingTheBeamKeepsTheOneShotsSounding) {
    player_->PlaySoundLaser();
    ASSERT_EQ(source_->clip(), player_->laser);
    player_->SoundWin();
    player_->StopSoundLaser();
    EXPECT_EQ(source_->clip(), nullptr);
    EXPECT_TRUE(source_->isPlaying());  // the jingle goes on
    int stops = 0;
    for (auto& ev : mixer_->events())
        if (ev.kind == engine::NullMixer::Kind::Stop) {
            ++stops;
            EXPECT_EQ(ev.clip, "laser");
        }
    EXPECT_EQ(stops, 1);
}

TEST_F(InGameSoundTest, AMissingSourceOrClipPlaysNothing) {
    player_->shotgun = nullptr;
    player_->SoundShotgun();
    player_->manager.Reset();
    player_->SoundButton();
    player_->PlaySoundLaser();
    player_->StopSoundLaser();
    EXPECT_TRUE(mixer_->Plays().empty());
}
