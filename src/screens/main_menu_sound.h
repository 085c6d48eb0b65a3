#pragma once
// The home scene's sound player: one audio source and the home clips, set by the scene layout.
// Home panels reach it through UIHomeManager's soundManager.
#include "data/singleton.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"

namespace screens {

class MainMenuSound : public data::Singleton<MainMenuSound> {
public:
    engine::Ref<engine::AudioSource> manager;  // plays everything, at the sound switch's volume
    engine::AudioClipPtr button;
    engine::AudioClipPtr upgrade;
    engine::AudioClipPtr gold;

    // One-shots on `manager`, mixed over whatever it already plays.
    void SoundButton();
    void SoundTakeGold();
    void SoundUpgrade();

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace screens
