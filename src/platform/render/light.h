#pragma once
// The light a scene is drawn in: a Lighting on the main camera's object sets the key light, the
// sky and ground fill, the rim and the fog; PointLights (street lamps, headlights) add warm pools
// that figures walking past pick up. Without a Lighting the defaults give a clear day.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace engine {

struct LightSettings {
    glm::vec3 keyDirection{0.45f, -0.75f, 0.5f};  // the way the key light travels, world
    glm::vec3 key{0.6f, 0.58f, 0.52f};
    glm::vec3 skyFill{0.42f, 0.45f, 0.52f};     // on faces turned up
    glm::vec3 groundFill{0.26f, 0.24f, 0.22f};  // on faces turned down
    glm::vec3 rim{0.3f, 0.3f, 0.28f};           // on edges turned away from the camera
    float fogStart = 35.0f;                     // [Units: world units from the camera]
    float fogLength = 70.0f;
    float fogMax = 0.55f;
};

class Lighting : public Component {
public:
    LightSettings settings;

    std::string TypeName() const override { return "Lighting"; }
};

class PointLight : public Component {
public:
    glm::vec3 color{1.0f, 0.85f, 0.55f};
    float range = 8.0f;  // no light past this [Units: world units]

    std::string TypeName() const override { return "PointLight"; }
};

}  // namespace engine
