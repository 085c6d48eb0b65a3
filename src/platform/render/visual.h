#pragma once
// What a scene object looks like: simple shapes placed in the object's own axes, drawn at its
// world transform every frame, so a part on an animated bone follows the bone.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/component.h"

namespace engine {

// Unit shapes centred on the origin: a cube of side 1, a sphere of diameter 1, a cylinder and a
// cone of diameter 1 and height 1 along y (the cone's tip at +y), a capsule of diameter 1 whose
// straight part is 1 long, and a flat square of side 1 in the xz plane.
enum class Primitive { Box, Sphere, Cylinder, Cone, Capsule, Quad };

struct VisualPart {
    Primitive shape = Primitive::Box;
    glm::vec3 offset{0.0f};  // in the object's axes
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 size{1.0f};   // scales the unit shape
    glm::vec4 color{1.0f};  // RGBA 0..1
    bool unlit = false;     // lamps, beams: full colour whatever the light
};

class Visual : public Component {
public:
    std::vector<VisualPart> parts;

    VisualPart& Add(Primitive shape, glm::vec3 size, glm::vec4 color, glm::vec3 offset = glm::vec3(0.0f));

    std::string TypeName() const override { return "Visual"; }
    void Describe(nlohmann::json& out) const override;  // "parts" (count)
};

}  // namespace engine
