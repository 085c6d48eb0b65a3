#include "battle/in_game_sound.h"

#include "platform/core/field_report.h"

namespace battle {

namespace {
void Once(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
    // A layout without the source or clip plays nothing rather than failing the caller.
    if (engine::AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip);
}
}  // namespace

void InGameSound::SoundButton() {
    Once(manager, button);
}
void InGameSound::SoundTakeGold() {
    Once(manager, gold);
}
void InGameSound::SoundAk() {
    Once(manager, ak);
}
void InGameSound::SoundShotgun() {
    Once(manager, shotgun);
}
void InGameSound::SoundExplode() {
    Once(manager, explode);
}
void InGameSound::SoundZombieAttack() {
    Once(manager, zombieAttack);
}
void InGameSound::SoundWin() {
    Once(manager, win);
}
void InGameSound::SoundLose() {
    Once(manager, lose);
}

void InGameSound::PlaySoundLaser() {
    engine::AudioSource* s = manager.get();
    if (!s) return;
    s->SetClip(laser);
    s->Play();
}

void InGameSound::StopSoundLaser() {
    engine::AudioSource* s = manager.get();
    if (!s) return;
    s->SetClip(nullptr);
    // What still sounds is one-shots mixed on the same source (a shot, an explosion, a button,
    // the win or lose jingle): stopping the source now would cut them, so it waits until they end.
    if (!s->isPlaying()) s->Stop();
}

void InGameSound::ReportFields(engine::FieldReport& report) const {
    report.Part("manager", manager.get());
}

}  // namespace battle
