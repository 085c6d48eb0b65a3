#pragma once
// A value between a minimum and a maximum, shown as a bar. When a fill image is set, its fill
// amount follows the normalised value.
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace engine {

class Slider : public Component {
public:
    Ref<Image> fillImage;

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Clamped into [min, max]; NaN counts as the minimum.
    void SetValue(float value);
    // A range given upside down is swapped; the value is clamped into the new range.
    void SetRange(float minimum, float maximum);
    // (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;

    // "value".
    void Describe(nlohmann::json& out) const override;

private:
    void SyncFill();

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
};

}  // namespace engine
