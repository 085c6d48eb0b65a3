#pragma once
// The skin shop tab: pages through the skins on the showcase character itself, buys a skin not
// yet owned and puts an owned one in use.
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace screens {

class HomePlayerControler;

class UISkin : public engine::Component {
public:
    int _currentSkinIndex = 0;
    std::vector<data::ModelRef> characterModels;  // from CharacterManager when the tab opens
    std::vector<data::ModelRef> gunModels;        // from GunManager when the tab opens
    data::UserData userData;                      // as last loaded by the shop
    engine::Ref<HomePlayerControler> characterController;
    std::vector<data::skinPriceSheet> skinPrice;  // data.skinPrices, by skin index

    // Scene settings.
    engine::ObjectRef character;  // the showcase character
    engine::ObjectRef bBuy;
    engine::ObjectRef bUse;
    engine::Ref<engine::Text> tPrice;
    data::SerializableSet data;

    void OnEnable() override;

    void ActiveButton();
    void PressButtonNext();
    void PressButtonBack();
    void PressButtonBuy();
    void PressButtonUse();

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;

private:
    void Page(int step);
    void SoundButton();
};

}  // namespace screens
