#pragma once
// The home screen: gold and level, the three tabs (home, gun shop, skin shop), Play, the settings
// popup, the video gold offer, the first-levels tutorial hints and the once-per-run opening of
// the daily login popup. It also sets the scene's music and sound volumes from the switches.
#include <string>

#include "data/records.h"
#include "data/singleton.h"
#include "data/tables.h"
#include "platform/audio/audio_source.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace screens {

class MainMenuSound;

class UIHomeManager : public data::Singleton<UIHomeManager> {
public:
    static constexpr int kVideoGold = 1000;
    static constexpr const char* kVideoWhere = "click_button_video_in_home";

    data::UserData userData;      // as loaded when the screen was enabled
    data::RewardData rewardData;  // as loaded at scene start

    // Scene settings.
    engine::Ref<engine::Image> bHome;
    engine::Ref<engine::Image> bEquip;
    engine::Ref<engine::Image> bSkin;
    engine::Ref<engine::Image> iBg;
    std::string iButon;        // tab picture when not selected
    std::string iButtonClick;  // tab picture when selected
    std::string iHomeBg;       // background of the home tab
    std::string iNormalBg;     // background of the two shop tabs
    engine::ObjectRef homePanel;
    engine::ObjectRef equipPanel;
    engine::ObjectRef skinPanel;
    engine::ObjectRef settingPanel;
    engine::ObjectRef adsPanel;
    engine::ObjectRef dailyLoginPanel;
    engine::ObjectRef playTutorialPanel;
    engine::ObjectRef iLockEquip;
    engine::ObjectRef iLockSkin;
    engine::ObjectRef iHandPlay;
    engine::ObjectRef iBgTutorial;
    engine::ObjectRef bEquipTutorial;
    engine::ObjectRef player;
    engine::Ref<engine::RectTransform> iPlayerShadow;
    engine::Ref<engine::RectTransform> iPlayerLight;
    engine::Ref<engine::Text> tGold;
    engine::Ref<engine::Text> tLevel;
    data::SerializableSet levelData;
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<MainMenuSound> soundManager;

    void OnEnable() override;
    void Start() override;

    void RefreshUI();
    void ChangeTextGold(int gold);
    void ChangeTextLevel(int level);
    int GetMaxLevel() const;
    void PlayMusic();
    void Tutorial();

    void PressButtonPlay();
    void PressButtonHome();
    void PressButtonEquip();
    void PressButtonSkin();
    void PressButtonSetting();
    void PressButtonVideoGold();
    void PressButtonCloseVideoGold();
    void PressButtonVideo();
    void PressButtonAddGold();

    // The scene Play loads for a profile level: four battle scenes take turns.
    static std::string LevelSceneName(int level);

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;

private:
    void SoundButton();
    void OnVideoGoldRewarded();
    void SelectTab(engine::Image* selected, const std::string& background);
};

}  // namespace screens
