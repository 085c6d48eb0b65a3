#pragma once
// A gun's picture made from its own model: the model's parts seen from the side and a little from
// above and behind (each part's far side drawn darker, up and to the right), each a rounded
// rectangle of its colour with a lit top edge and a dark rim, fitted into the widget.
// Scenes register one picture per gun sprite; a GunPicture on a widget shows the picture of the
// sprite its Image names, and follows when the screen switches the sprite.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_report.h"

namespace screens {

struct GunPicturePart {
    glm::vec2 min{0.0f};  // side view: x along the barrel, y up [Units: model units]
    glm::vec2 size{0.0f};
    glm::vec4 color{1.0f};
    float depth = 0.0f;  // the part's thickness across the gun, drawn as its far side [Units: model units]
    bool round = false;  // a sphere seen from the side
};

class GunPictures {
public:
    static void Register(std::string sprite, std::vector<GunPicturePart> parts);
    static const std::vector<GunPicturePart>* Find(std::string_view sprite);
};

class GunPicture : public engine::Component {
public:
    float margin = 0.08f;  // [Units: fraction of the widget] kept clear on every side

    void LateUpdate() override;
    static const engine::FieldTable& Fields();

private:
    std::string shown_;
};

}  // namespace screens
