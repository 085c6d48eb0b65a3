/*
 * Appends shapes to an object's part list and reports how many there are.
 */
#include "platform/render/visual.h"

namespace engine {

// The returned reference holds only until parts grows again, so finish with it before the next
// Add.
VisualPart& Visual::Add(Primitive shape, glm::vec3 size, glm::vec4 color, glm::vec3 offset) {
    VisualPart p;
    p.shape = shape;
    p.size = size;
    p.color = color;
    p.offset = offset;
    parts.push_back(p);
    return parts.back();
}

void Visual::Describe(nlohmann::json& out) const {
    out["parts"] = parts.size();
}

}  // namespace engine
