/*
 * Checks the settings popup of the home scene: its two sound switches and what closing it brings
 * back. Open() enters the home scene, presses the settings button and hands out the popup's
 * manager, on which the tests then press handlers. A switch is checked in three places after each
 * press: the stored value, the picture and the volume of the audio source.
 */
#include "home_fixture.h"

#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "screens/ui_setting_manager.h"

namespace {

class Settings : public HomeTest {
protected:
    screens::UISettingManager& Open() {
        EnterHome();
        Press("UIHomeManager.PressButtonSetting");
        screens::UISettingManager* settings = engine_.FindObjectOfType<screens::UISettingManager>();
        EXPECT_NE(settings, nullptr);
        return *settings;
    }
    // The mark is switched through its Image component, so the check asks whether the image is
    // enabled and not whether the object is active.
    static bool SwitchShown(const engine::ObjectRef& box) { return box->GetComponent<engine::Image>()->enabled(); }
};

TEST_F(Settings, EachSwitchSavesFlipsItsPictureAndSetsItsSourceAtOnce) {
    // Pointers to members let one test body serve both switches: settings.*c.checkBox picks the
    // object from the popup that this pass has opened, so nothing is held over from the pass
    // before.
    struct Case {
        const char* handler;
        engine::ObjectRef screens::UISettingManager::*checkBox;
        engine::Ref<engine::AudioSource> screens::UISettingManager::*source;
        bool (*stored)();
        float onVolume;
    };
    for (Case c : {Case{"UISettingManager.PressButtonMusic", &screens::UISettingManager::musicCheckBox,
                        &screens::UISettingManager::music, &data::DataController::LoadMusicIsOn, 0.5f},
                   Case{"UISettingManager.PressButtonSound", &screens::UISettingManager::soundCheckBox,
                        &screens::UISettingManager::sound, &data::DataController::LoadSoundIsOn, 0.75f}}) {
        SCOPED_TRACE(c.handler);
        screens::UISettingManager& settings = Open();
        EXPECT_TRUE(SwitchShown(settings.*c.checkBox));
        Press(c.handler);
        EXPECT_FALSE(c.stored());
        EXPECT_FALSE(SwitchShown(settings.*c.checkBox));
        EXPECT_FLOAT_EQ((settings.*c.source)->volume(), 0.0f);
        // The second press must restore the full volume of that source, 0.5 for music or 0.75 for
        // sound, not just any audible level. It also leaves the switch on for the next case.
        Press(c.handler);
        EXPECT_TRUE(c.stored());
        EXPECT_TRUE(SwitchShown(settings.*c.checkBox));
        EXPECT_FLOAT_EQ((settings.*c.source)->volume(), c.onVolume);
    }
}

TEST_F(Settings, ClosingClicksAndShowsTheHandEvenIfItWasHidden) {
    profile_.level = 2;  // the gun shop hint hides the hand on Play
    screens::UISettingManager& settings = Open();
    EXPECT_FALSE(Shown(settings.iHandPlay));
    Press("UISettingManager.PressButtonCloseSetting");
    EXPECT_FALSE(Shown(settings.settingPanel));
    EXPECT_TRUE(Shown(settings.player));
    // Asks for the hand's own active flag, which closing sets even though the hand was hidden when
    // the popup opened.
    EXPECT_TRUE(settings.iHandPlay->activeSelf());
    EXPECT_TRUE(Home().sound->isPlaying());
}

}  // namespace
