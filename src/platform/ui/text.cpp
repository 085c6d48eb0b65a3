/*
 * Adds the current string to the object's JSON description.
 */
#include "platform/ui/text.h"

namespace engine {

void Text::Describe(nlohmann::json& out) const {
    out["text"] = text;
}

}  // namespace engine
