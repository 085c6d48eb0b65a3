#pragma once
// Keeps a bar at the top of the screen (or at the bottom) clear of the banner advertisement: it
// moves down (or up) by the banner's height while a banner shows at its edge of the screen, and
// follows the banner as it shows and hides. (The notch and the home indicator are the anchoring's
// part: engine::SafeEdges.)
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/field_report.h"

namespace screens {

class FixUIBanner : public engine::Component {
public:
    glm::vec3 normalPos{0.0f};  // the local position found at the last enabling

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Any kind of internet connection.
    bool IsNetReachable() const;

    // How far the element stands moved from normalPos. [Units: its canvas's units, + is up]
    float shift() const { return shift_; }

    // Nothing to fill; layouts place the component by this name.
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<FixUIBanner>("FixUIBanner");
        return table;
    }

private:
    // What the banner covers at the element's edge of the screen now, in its canvas's units.
    float WantedShift() const;
    void Apply();

    float shift_ = 0.0f;
};

}  // namespace screens
