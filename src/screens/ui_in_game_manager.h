#pragma once
// The heads-up display of a level being played: hit points, level, stage and wave progress, the
// tap effect, the support weapon buttons, the tutorials, the gun switch, pause and its panel.
// The battle reaches it through battle::BattleHud; the scene layout sets every reference.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "battle/battle_hud.h"
#include "battle/in_game_sound.h"
#include "data/records.h"
#include "data/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/pool/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace screens {

class UIInGameManager : public data::Singleton<UIInGameManager>, public battle::BattleHud {
public:
    // The scene's HUD as itself; battle::BattleHud::Instance() is the battle's view of it.
    using data::Singleton<UIInGameManager>::Instance;

    static constexpr const char* kTouchFxPool = "TouchFx";
    // Taps at or below this height over the bottom of the safe area land on the band of the
    // support and gun buttons (their tops, 270, and a little more): no effect. Measured from the
    // safe edge, as the buttons are, so a home indicator lifts both. [Units: canvas units]
    static constexpr float kTouchFxBandTop = 280.0f;

    data::UserData userData;
    glm::vec2 anchoredPos{0.0f, 0.0f};
    engine::ObjectRef pausePanel;
    engine::ObjectRef endGamePanel;
    engine::ObjectRef lockCanon;
    engine::ObjectRef lockAircraft;
    engine::ObjectRef bVideoCanon;
    engine::ObjectRef bVideoAircraft;
    engine::ObjectRef pLv2Tutorial;
    engine::ObjectRef pLv3Tutorial;
    engine::ObjectRef iAlert;  // its own active flag is the attacked flag
    engine::Template touchFx;
    engine::Ref<engine::RectTransform> touchPool;
    engine::Ref<engine::Image> iHpValue;
    engine::Ref<engine::Image> iBCanon;
    engine::Ref<engine::Image> iBAirCraft;
    engine::Ref<engine::Image> iGun;
    std::string iButton;  // sprite names
    std::string iButtonClick;
    std::string iHpRed;
    std::string iHpGreen;
    engine::Ref<engine::Text> tHp;
    engine::Ref<engine::Text> tGold;
    engine::Ref<engine::Text> tLevel;
    engine::Ref<engine::Text> tStage;
    engine::Ref<engine::Slider> waveProgress;
    std::vector<std::string> listGunSprite;  // by index of the profile's gun list
    engine::Ref<engine::AudioSource> music;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::Camera> uiCamera;
    // The battle's sound player; read through soundManager().
    void SetSoundManager(battle::InGameSound* player) { _soundManager.Reset(player); }

    // --- battle::BattleHud
    void ChangeHpValue(float percent) override;
    void ChangeTextHp(int hp) override;
    void ChangeTextLevel(int level) override;
    void ChangeWaveProgress(float percent) override;
    void ChangeTextStage(int wave) override;
    void ChangeSpriteHp(const std::string& color) override;
    void ShowEndGamePanel() override;
    void ShowLv2Tutorial() override;
    void ShowLv3Tutorial() override;
    void SetAttacked(bool isAttack) override;
    bool GetAttacked() const override;
    void spawnTouchFx(const glm::vec3& pos) override;
    battle::InGameSound* soundManager() override { return _soundManager.get(); }

    void ChangeTextGold(int gold);

    // Start-up steps, run in this order when the HUD is enabled.
    void SoundPlay();
    void lockItem();
    void RefreshUI();

    void PressButtonCanon();
    void PressButtonCanonTutorial();
    void PressButtonAirCraft();
    void PressButtonAirCraftTutorial();
    void PressButtonVideoCanon();
    void PressButtonVideoAirCraft();
    void PressButtonSwitchGun();
    void PressButtonPause();
    void PressButtonContinue();
    void PressButtonHome();
    void PressButtonReplay();
    // The app was interrupted (another app, a call, the lock screen): the fight waits under the
    // pause panel, as the pause button leaves it, until the player continues. No button sound and
    // no advertisement, since nobody pressed anything. False when the fight was not running.
    bool PauseForInterruption();

    void OnEnable() override;
    std::string TypeName() const override { return "UIInGameManager"; }
    // Every widget and sound field with its name, and the handlers layouts may bind.
    static const engine::FieldTable& Fields();
    void ReportFields(engine::FieldReport& report) const override;

private:
    engine::Routine WaitToDepawn(engine::ObjectRef obj);
    engine::Routine CanonIsActive();
    engine::Routine AirCraftIsActive();
    engine::Routine AirCraftTutorialIsActive();
    engine::Routine WaitShowPanel(engine::ObjectRef panel);

    void SoundButton();
    void OnVideoCanonWatched();
    void OnVideoAirCraftWatched();

    engine::Ref<battle::InGameSound> _soundManager;
};

// "Level_1".."Level_4": level n is played in scene (n mod 4) + 1.
std::string LevelSceneName(int level);

}  // namespace screens
