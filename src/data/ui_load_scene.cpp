/*
 * Passes loading progress to an image's fill amount; with no image present, a progress call does
 * nothing.
 */
#include "data/ui_load_scene.h"

#include "platform/core/field_report.h"

void UILoadScene::ChangeProgressLine(float persent) {
    if (engine::Image* line = iProgressLine.get()) line->SetFillAmount(persent);
}

void UILoadScene::ReportFields(engine::FieldReport& report) const {
    engine::Image* line = iProgressLine.get();
    report.Widget("iProgressLine", line ? &line->object() : nullptr);
}
