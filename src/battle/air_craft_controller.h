#pragma once
// The air strike plane: while enabled it flies ahead and, past z = -7.5, drops rockets at a
// fixed rate, each at a random x within `rangeX`.
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/pool/templates.h"

namespace battle {

class AirCraftController : public engine::Component {
public:
    // Rockets and their count-down only run once the plane is past this world z.
    static constexpr float kReleaseDepth = -7.5f;

    float speed = 0.0f;          // [Units: world units/s] 12.5 from the first start
    float fireCountDown = 0.0f;  // [Units: s]
    float fireRate = 0.0f;       // rockets per second; 4 from the first start
    float posX = 0.0f;           // world x of the last rocket
    float rangeX = 0.0f;         // half-width of the band rockets fall across [Units: world units]

    // --- Scene settings ---
    engine::ObjectRef firePoint;
    engine::Template rocket;  // carries RocketController
    // The rocket template's own rotation, given with the template in the layout.
    glm::quat rocketRotation{1.0f, 0.0f, 0.0f, 0.0f};

    void DropRocket();

    void Start() override;
    void Update() override;
    std::string TypeName() const override { return "AirCraftController"; }
};

}  // namespace battle
