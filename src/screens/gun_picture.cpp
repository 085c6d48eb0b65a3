/*
 * Reports the picture behind the sprite that the widget's Image names at the moment of the call,
 * so a switched sprite shows up at once; an object without an Image reports an empty string.
 */
#include "screens/gun_picture.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_library.h"

namespace screens {

void GunPicture::Describe(nlohmann::json& out) const {
    const engine::Image* image = object().GetComponent<engine::Image>();
    out["picture"] = image ? engine::SpriteLibrary::Get(engine()).Find(image->sprite).picture : std::string();
}

const engine::FieldTable& GunPicture::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<GunPicture>("GunPicture");
    return table;
}

}  // namespace screens
