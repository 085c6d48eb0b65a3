#pragma once
// A line (or lines, split at '\n') of text drawn inside its rectangle.
#include <string>

#include "platform/ui/graphic.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let the pointer through to their button

    std::string text;
    float fontSize = 48.0f;  // [Units: canvas units, the height of a line]
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    // A rim around the letters (alpha 0: none; light text on its own gets a thin dark one).
    glm::vec4 outline{0.0f};
    float outlineWidth = 0.0f;  // [Units: canvas units]

    // "text".
    void Describe(nlohmann::json& out) const override;
};

}  // namespace engine
