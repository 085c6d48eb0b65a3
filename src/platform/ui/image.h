#pragma once
// A sprite drawn over its rectangle, tinted by its colour and cut by its fill amount. The sprite
// is a name looked up in the SpriteLibrary; an empty name draws a plain rectangle of the colour.
// Disabling the component (SetEnabled) hides the picture but keeps the object and its children.
#include <string>

#include "platform/ui/graphic.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Graphic {
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::Horizontal;  // from the left, from the bottom, clockwise from the top

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);

    // "sprite", "fill", "color" [r, g, b, a] and "enabled".
    void Describe(nlohmann::json& out) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
