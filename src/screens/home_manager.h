#pragma once
// Dresses the home showcase character with the skin in use when the home scene starts.
#include <vector>

#include "data/model_ref.h"
#include "data/records.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"

namespace screens {

class HomeManager : public engine::Component {
public:
    std::vector<data::ModelRef> characterModels;  // from CharacterManager at scene start
    std::vector<data::ModelRef> gunModels;        // from GunManager at scene start
    data::UserData userData;                      // loaded when enabled
    engine::ObjectRef player;                     // scene setting: the showcase character

    void OnEnable() override;
    void Start() override;

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace screens
