/*
 * Keeps a value inside its range and pushes its normalised form to the fill image on every set.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void Slider::SetValue(float value) {
    // NaN is caught first because clamp would pass it through.
    value_ = std::isnan(value) ? min_ : std::clamp(value, min_, max_);
    SyncFill();
}

void Slider::SetRange(float minimum, float maximum) {
    if (minimum > maximum) std::swap(minimum, maximum);
    min_ = minimum;
    max_ = maximum;
    // Clamps again and refreshes the bar, whose fraction changes even when the value doesn't.
    SetValue(value_);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SyncFill() {
    if (Image* fill = fillImage.get()) fill->SetFillAmount(normalizedValue());
}

void Slider::Describe(nlohmann::json& out) const {
    out["value"] = value_;
}

}  // namespace engine
