#pragma once
// A gun's picture on a widget: its Image names the gun's sprite, and the renderer draws that
// sprite's picture, made once from the gun's own model (see scenes::RegisterGunPictures); the
// screens switch the sprite as the gun changes. Where no picture is drawn (headless) the sprite's
// own card with the gun's name stands in. The driver's state tells which picture shows.
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_report.h"

namespace screens {

class GunPicture : public engine::Component {
public:
    std::string TypeName() const override { return "GunPicture"; }
    void Describe(nlohmann::json& out) const override;  // "picture": the sprite's picture, or ""
    static const engine::FieldTable& Fields();
};

}  // namespace screens
