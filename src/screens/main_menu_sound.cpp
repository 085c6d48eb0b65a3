#include "screens/main_menu_sound.h"

#include "platform/core/field_report.h"

namespace {
void Once(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
    // A layout without the source or the clip stays silent rather than failing the caller.
    if (engine::AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip);
}
}  // namespace

void MainMenuSound::SoundButton() { Once(manager, button); }
void MainMenuSound::SoundTakeGold() { Once(manager, gold); }
void MainMenuSound::SoundUpgrade() { Once(manager, upgrade); }

void MainMenuSound::ReportFields(engine::FieldReport& report) const { report.Part("manager", manager.get()); }

