#pragma once
// Moves a user-interface element down while the device is online, to leave room for the banner
// advertisement at the top of the screen.
#include <glm/glm.hpp>

#include "platform/core/component.h"

class FixUIBanner : public engine::Component {
public:
    glm::vec3 normalPos{0.0f};  // the local position found at the last enabling

    void OnEnable() override;
    // Any kind of internet connection.
    static bool IsNetReachable();
};

