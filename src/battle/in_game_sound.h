#pragma once
// The battle's sound player: one audio source and the battle's clips, all set by the scene
// layout. Battle code reaches it through BattleHud::Instance()->soundManager().
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace battle {

class InGameSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> manager;  // plays everything
    engine::AudioClipPtr button;
    engine::AudioClipPtr gold;
    engine::AudioClipPtr ak;
    engine::AudioClipPtr shotgun;
    engine::AudioClipPtr laser;
    engine::AudioClipPtr hit;  // no operation plays it
    engine::AudioClipPtr explode;
    engine::AudioClipPtr zombieAttack;
    engine::AudioClipPtr win;
    engine::AudioClipPtr lose;

    // One-shots on `manager`, mixed over whatever it already plays.
    void SoundButton();
    void SoundTakeGold();
    void SoundAk();
    void SoundShotgun();
    void SoundExplode();
    void SoundZombieAttack();
    void SoundWin();
    void SoundLose();
    // The beam's sound is the source's own clip, so it can loop and be stopped on its own.
    void PlaySoundLaser();
    void StopSoundLaser();

    std::string TypeName() const override { return "InGameSound"; }
    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace battle
