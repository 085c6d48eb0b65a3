#pragma once
// The settings popup of the home scene: a music switch and a sound switch, saved in the progress
// store and applied at once to the home scene's audio sources.
#include "platform/audio/audio_source.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"

namespace screens {

class UISettingManager : public engine::Component {
public:
    engine::ObjectRef settingPanel;
    engine::ObjectRef player;     // the showcase character, hidden while the popup is open
    engine::ObjectRef iHandPlay;  // the pointing hand over Play
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> sound;
    engine::ObjectRef musicCheckBox;  // its image shown means on
    engine::ObjectRef soundCheckBox;

    void OnEnable() override;

    void PressButtonMusic();
    void PressButtonSound();
    void PressButtonCloseSetting();

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace screens
