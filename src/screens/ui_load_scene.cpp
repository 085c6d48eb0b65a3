/*
 * Fills the loading bar's picture to a given share and lists that picture for field reports.
 */
#include "screens/ui_load_scene.h"

#include "platform/core/field_report.h"

namespace screens {

// A value of 0.5 fills half the bar; without a picture nothing happens.
void UILoadScene::ChangeProgressLine(float persent) {
    if (engine::Image* line = iProgressLine.get()) line->SetFillAmount(persent);
}

const engine::FieldTable& UILoadScene::Fields() {
    static const engine::FieldTable table =
        engine::FieldTable::Of<UILoadScene>("UILoadScene").Widget("iProgressLine", &UILoadScene::iProgressLine);
    return table;
}

void UILoadScene::ReportFields(engine::FieldReport& report) const {
    Fields().Report(*this, report);
}

}  // namespace screens
