#pragma once
// The popup that ends a level, on the HUD's end-of-level panel: victory or defeat, level, bonus,
// kills, the double-bonus video, the upgrade hint after a first defeat, and replay, home, next.
#include <glm/glm.hpp>
#include <string>

#include "battle/in_game_sound.h"
#include "data/records.h"
#include "data/singleton.h"
#include "data/tables.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace screens {

// The home button's nudge: a small bounce of its rectangle in unscaled time, so it plays while
// the result screen holds the game time at 0. Disabling it puts the button back in place.
class UINudge : public engine::Component {
public:
    static constexpr float kHeight = 14.0f;  // [Units: UI pixels]
    static constexpr float kPeriod = 0.9f;   // [Units: s] unscaled

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    std::string TypeName() const override { return "UINudge"; }
    void Describe(nlohmann::json& out) const override;

private:
    glm::vec2 rest_{0.0f};
    float elapsed_ = 0.0f;
};

class UIEndGameManager : public data::Singleton<UIEndGameManager> {
public:
    data::GameResultData resultData;
    data::UserData userData;
    engine::Ref<engine::Text> tBonusGold;
    engine::Ref<engine::Text> tZombiesDead;
    engine::Ref<engine::Text> tLevel;
    engine::Ref<engine::Text> tVideoBonus;
    engine::Ref<engine::Image> iPopUp;
    std::string victory;  // sprite names
    std::string lose;
    data::SerializableSet levelData;
    engine::ObjectRef bNext;
    engine::ObjectRef bHome;  // carries the nudge (UINudge), which runs only after a defeat
    engine::ObjectRef bReplay;
    engine::ObjectRef bVideo;
    engine::ObjectRef pVideoBonus;
    engine::ObjectRef iHandHome;
    engine::Ref<battle::InGameSound> soundManager;

    void RefreshUI();
    void ShowTutorialUpgradeGun();
    void ShowPopUp(bool isVictory);
    void ChangeTextLevel(int level);
    void ChangeTextBonusGold(int bonusGold);
    void ChangeTextZombiesDead(int numOfZombiesDead);
    int GetMaxLevel() const;

    void PressButtonVideo();
    void PressButtonReplay();
    void PressButtonHome();
    void PressButtonNext();

    void OnEnable() override;
    std::string TypeName() const override { return "UIEndGameManager"; }
    // Every widget and sound field with its name, and the handlers layouts may bind.
    static const engine::FieldTable& Fields();
    void ReportFields(engine::FieldReport& report) const override;

private:
    void SetHomeNudge(bool on);
    void OnVideoBonusWatched();
    void SoundButton();
};

}  // namespace screens
