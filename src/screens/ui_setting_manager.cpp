/*
 * Drives the two audio switches of the settings popup. Opening it copies the saved switches into
 * the check boxes; a press flips the saved value, then updates the box and the audio source from
 * the store. No switch state is kept in the component itself, so the store is the one place to
 * change it.
 */
#include "screens/ui_setting_manager.h"

#include "data/data_controller.h"
#include "platform/core/field_report.h"
#include "platform/ui/image.h"
#include "screens/main_menu_sound.h"
#include "screens/ui_home_manager.h"

namespace screens {

namespace {
// Turns the box's image on or off and leaves the object itself active.
void ShowSwitch(const engine::ObjectRef& checkBox, bool on) {
    if (engine::SceneObject* box = checkBox.get())
        if (auto* image = box->GetComponent<engine::Image>()) image->SetEnabled(on);
}

// Off means volume 0; the source is not stopped, so switching on again needs nothing but the
// volume.
void ApplyVolume(const engine::Ref<engine::AudioSource>& source, bool on, float volume) {
    if (engine::AudioSource* s = source.get()) s->SetVolume(on ? volume : 0.0f);
}

void SetShown(const engine::ObjectRef& object, bool shown) {
    if (engine::SceneObject* o = object.get()) o->SetActive(shown);
}
}  // namespace

void UISettingManager::OnEnable() {
    ShowSwitch(musicCheckBox, data::DataController::LoadMusicIsOn());
    ShowSwitch(soundCheckBox, data::DataController::LoadSoundIsOn());
}

// Each step reads the switch back from the store, so what is shown is what was saved.
void UISettingManager::PressButtonMusic() {
    // Flips the stored value: on is saved as off, read back as off, the mark disappears and the
    // volume drops to 0.
    data::DataController::SaveMusicIsOn(!data::DataController::LoadMusicIsOn());
    ShowSwitch(musicCheckBox, data::DataController::LoadMusicIsOn());
    ApplyVolume(music, data::DataController::LoadMusicIsOn(), data::DataController::Run(engine()).musicVolume);
}

void UISettingManager::PressButtonSound() {
    data::DataController::SaveSoundIsOn(!data::DataController::LoadSoundIsOn());
    ShowSwitch(soundCheckBox, data::DataController::LoadSoundIsOn());
    ApplyVolume(sound, data::DataController::LoadSoundIsOn(), data::DataController::Run(engine()).soundVolume);
}

void UISettingManager::PressButtonCloseSetting() {
    // The click goes through the home screen's sound player, as this component has none of its
    // own.
    if (MainMenuSound* s = UIHomeManager::Instance(engine()).soundManager.get()) s->SoundButton();
    // Brings back the hand and the character, which make way for the popup while it is open.
    SetShown(iHandPlay, true);
    SetShown(player, true);
    SetShown(settingPanel, false);
}

const engine::FieldTable& UISettingManager::Fields() {
    // The strings are the names layouts use, so they must change together with the layouts.
    static const engine::FieldTable table =
        engine::FieldTable::Of<UISettingManager>("UISettingManager")
            .Object("settingPanel", &UISettingManager::settingPanel)
            .Object("player", &UISettingManager::player)
            .Object("iHandPlay", &UISettingManager::iHandPlay)
            .Part("music", &UISettingManager::music)
            .Part("sound", &UISettingManager::sound)
            .Object("musicCheckBox", &UISettingManager::musicCheckBox)
            .Object("soundCheckBox", &UISettingManager::soundCheckBox)
            .Handler("PressButtonMusic", &UISettingManager::PressButtonMusic)
            .Handler("PressButtonSound", &UISettingManager::PressButtonSound)
            .Handler("PressButtonCloseSetting", &UISettingManager::PressButtonCloseSetting);
    return table;
}

void UISettingManager::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
