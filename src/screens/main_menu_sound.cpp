#include "screens/main_menu_sound.h"

#include "platform/core/field_report.h"

namespace screens {

namespace {
void Once(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
    // A layout without the source or the clip stays silent rather than failing the caller.
    if (engine::AudioSource* s = source.get(); s && clip) s->PlayOneShot(clip);
}
}  // namespace

void MainMenuSound::SoundButton() {
    Once(manager, button);
}
void MainMenuSound::SoundTakeGold() {
    Once(manager, gold);
}
void MainMenuSound::SoundUpgrade() {
    Once(manager, upgrade);
}

const engine::FieldTable& MainMenuSound::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<MainMenuSound>("MainMenuSound").Part("manager", &MainMenuSound::manager);
    return table;
}

void MainMenuSound::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
