#pragma once
// A model's drawable part: an ordered bone list and a root bone (nodes of a skeleton), and a
// procedural mesh of simple shapes, each drawn at the transform of the bone it names. Rigging
// re-points the bones at another skeleton by name; the parts keep naming bones, so they follow.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

enum class MeshShape { Box, Capsule, Cylinder, Sphere };

struct MeshPart {
    std::string bone;  // name of the bone it rides on
    MeshShape shape = MeshShape::Box;
    // Box: full extents; Capsule and Cylinder: x = diameter, y = length along the bone's y
    // (z ignored); Sphere: x = diameter. [Units: scene units]
    glm::vec3 size{0.1f};
    glm::vec3 offset{0.0f};    // from the bone, in the bone's axes
    glm::vec3 rotation{0.0f};  // Euler degrees in the bone's axes
    glm::vec4 color{1.0f};     // RGBA [Limit: 0..1]
};

class SkinnedMesh : public Component {
public:
    std::vector<ObjectRef> bones;
    ObjectRef rootBone;
    std::vector<MeshPart> parts;

    // Names of the bones, in order ("" for a bone that is gone).
    std::vector<std::string> BoneNames() const;
    // The bone of that name in the bone list; null when it has none.
    SceneObject* BoneNamed(std::string_view name) const;

    // "bones", "rootBone" and "parts" (count).
    void Describe(nlohmann::json& out) const override;
};

}  // namespace engine
