#pragma once
// The gun shop tab: pages through the guns one at a time, shows each gun's name, level,
// statistics and price or upgrade cost, and buys or upgrades the shown gun.
#include <string>
#include <vector>

#include "data/records.h"
#include "data/singleton.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace engine {
class ParticleEffect;
}

namespace screens {

class MainMenuSound;

class UIEquipManager : public data::Singleton<UIEquipManager> {
public:
    static constexpr int kMaxGunLevel = 15;       // no upgrade offered from this level on
    static constexpr float kMaxFireRate = 10.0f;  // shown as "MAX" from this rate on

    data::UserData userData;  // as last loaded by the shop
    data::GunData _currentGun;
    int _currentGunIndex = 0;

    // Scene settings.
    std::vector<std::string> listGun;  // picture of each gun, by gun index; bounds the paging
    engine::Ref<engine::Image> gunDisplay;
    engine::Ref<engine::Text> tGunName;
    engine::Ref<engine::Text> tGunPrice;
    engine::Ref<engine::Text> tGoldUpgrade;
    engine::Ref<engine::Text> tPower;
    engine::Ref<engine::Text> tRate;
    engine::Ref<engine::Text> tCount;
    engine::Ref<engine::Text> tRange;
    engine::ObjectRef bBuy;
    engine::ObjectRef bUpgrade;
    engine::ObjectRef iHand;
    engine::Ref<engine::ParticleEffect> fxUpgrade;
    engine::Ref<MainMenuSound> soundManager;

    void OnEnable() override;
    void Start() override;

    void RefreshGunPannel();
    void RefreshAttribute();
    void ChangeTextGunName(const std::string& name, int level);
    void ChangeTextGunPrice(int price);
    void ChangeTextGoldUpgrade(int goldUpgrade);

    void PressButtonBuy();
    void PressButtonUpgrade();
    void PressButtonNext();
    void PressButtonBack();

    // The shortest general form of a statistic: 1.2 reads "1.2", 20.0 reads "20".
    static std::string FormatNumber(float value);

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;

private:
    int PageCount() const;
    void ShowGun(int index);
    void ShowPicture();
    void ReloadCurrentGun();
    void Toast(const std::string& text);
};

}  // namespace screens
