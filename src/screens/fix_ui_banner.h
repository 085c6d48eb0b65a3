#pragma once
// Moves a user-interface element down while the device is online, to leave room for the banner
// advertisement at the top of the screen.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/field_report.h"

namespace screens {

class FixUIBanner : public engine::Component {
public:
    glm::vec3 normalPos{0.0f};  // the local position found at the last enabling

    void OnEnable() override;
    // Any kind of internet connection.
    bool IsNetReachable() const;

    // Nothing to fill; layouts place the component by this name.
    static const engine::FieldTable& Fields() {
        static const engine::FieldTable table = engine::FieldTable::Of<FixUIBanner>("FixUIBanner");
        return table;
    }
};

}  // namespace screens
