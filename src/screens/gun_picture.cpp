#include "screens/gun_picture.h"

#include <algorithm>
#include <map>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/widgets.h"

namespace screens {
namespace {

std::map<std::string, std::vector<GunPicturePart>, std::less<>>& Pictures() {
    static std::map<std::string, std::vector<GunPicturePart>, std::less<>> pictures;
    return pictures;
}

constexpr const char* kPartSprite = "gun_picture_part";
constexpr const char* kRoundSprite = "gun_picture_round";
constexpr const char* kShineSprite = "gun_picture_shine";

void RegisterPartSprites() {
    using engine::SpriteLibrary;
    if (SpriteLibrary::Get().Has(kPartSprite)) return;
    const glm::vec4 rim{0.05f, 0.05f, 0.06f, 1.0f};
    SpriteLibrary::Get().Register(kPartSprite, {.outline = rim, .outlineWidth = 0.14f, .cornerRadius = 0.3f});
    SpriteLibrary::Get().Register(kRoundSprite,
                                  {.shape = engine::SpriteShape::Circle, .outline = rim, .outlineWidth = 0.1f});
    SpriteLibrary::Get().Register(kShineSprite, {.fill = {1.0f, 1.0f, 1.0f, 0.35f}, .cornerRadius = 0.5f});
}

}  // namespace

void GunPictures::Register(std::string sprite, std::vector<GunPicturePart> parts) {
    Pictures()[std::move(sprite)] = std::move(parts);
}

const std::vector<GunPicturePart>* GunPictures::Find(std::string_view sprite) {
    auto it = Pictures().find(sprite);
    return it == Pictures().end() ? nullptr : &it->second;
}

void GunPicture::LateUpdate() {
    const engine::Image* image = object().GetComponent<engine::Image>();
    const engine::RectTransform* rect = object().GetComponent<engine::RectTransform>();
    if (!image || !rect || image->sprite == shown_) return;
    shown_ = image->sprite;
    if (engine::SceneObject* old = object().FindChild("Picture")) engine().DestroyImmediate(old);
    const std::vector<GunPicturePart>* parts = GunPictures::Find(shown_);
    if (!parts || parts->empty()) return;
    RegisterPartSprites();

    // The far side of a part shows up and to the right of it, by part of its thickness.
    auto farShift = [](const GunPicturePart& p) { return glm::vec2(0.45f, 0.55f) * p.depth; };
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (const GunPicturePart& p : *parts) {
        lo = glm::min(lo, p.min);
        hi = glm::max(hi, p.min + p.size + farShift(p));
    }
    const glm::vec2 box = rect->rect().size;
    const glm::vec2 room = box * (1.0f - 2.0f * margin);
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-4f));
    const float scale = std::min(room.x / extent.x, room.y / extent.y);
    const glm::vec2 offset = -(lo + hi) * 0.5f * scale;  // centred in the widget

    engine::SceneObject& picture = engine::ui::MakePanel(engine(), object(), "Picture");
    // Far sides first, so every near side lies over them.
    for (size_t i = 0; i < parts->size(); ++i) {
        const GunPicturePart& p = (*parts)[i];
        if (p.depth <= 0.0f || p.round) continue;
        const glm::vec2 size = glm::max(p.size * scale, glm::vec2(3.0f));
        const glm::vec2 centre = (p.min + p.size * 0.5f + farShift(p)) * scale + offset;
        const glm::vec4 shade{glm::vec3(p.color) * 0.55f, p.color.a};
        engine::ui::MakeImage(engine(), picture, "Far" + std::to_string(i), engine::ui::Centered(centre, size),
                              kPartSprite, shade)
            .GetComponent<engine::Image>()
            ->raycastTarget = false;
    }
    for (size_t i = 0; i < parts->size(); ++i) {
        const GunPicturePart& p = (*parts)[i];
        const glm::vec2 size = glm::max(p.size * scale, glm::vec2(3.0f));
        const glm::vec2 centre = (p.min + p.size * 0.5f) * scale + offset;
        engine::SceneObject& part =
            engine::ui::MakeImage(engine(), picture, "Part" + std::to_string(i), engine::ui::Centered(centre, size),
                                  p.round ? kRoundSprite : kPartSprite, p.color);
        part.GetComponent<engine::Image>()->raycastTarget = false;
        // Light from above: a soft highlight along each part's top edge.
        if (!p.round && size.y > 8.0f) {
            engine::SceneObject& shine = engine::ui::MakeImage(engine(), part, "Shine",
                                                               {.anchorMin = {0.5f, 1.0f},
                                                                .anchorMax = {0.5f, 1.0f},
                                                                .pivot = {0.5f, 1.0f},
                                                                .position = {0.0f, -size.y * 0.12f},
                                                                .size = {size.x * 0.84f, size.y * 0.22f}},
                                                               kShineSprite);
            shine.GetComponent<engine::Image>()->raycastTarget = false;
        }
    }
}

const engine::FieldTable& GunPicture::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<GunPicture>("GunPicture");
    return table;
}

}  // namespace screens
