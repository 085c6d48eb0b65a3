#pragma once
// The loading scene's bar.
#include "data/singleton.h"
#include "platform/core/field_report.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace screens {

class UILoadScene : public data::Singleton<UILoadScene> {
public:
    engine::Ref<engine::Image> iProgressLine;  // fill 0 empty .. 1 full

    // [Limit: 0..1]
    void ChangeProgressLine(float persent);

    // Every widget and sound field with its name, and the handlers layouts may bind.

    static const engine::FieldTable& Fields();

    void ReportFields(engine::FieldReport& report) const override;
};

}  // namespace screens
