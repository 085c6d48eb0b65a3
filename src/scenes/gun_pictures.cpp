#include "scenes/gun_pictures.h"

#include <cmath>
#include <map>
#include <memory>

#include "platform/core/engine.h"
#include "platform/pool/templates.h"
#include "platform/ui/sprite_library.h"
#include "scenes/mesh_parts.h"
#include "scenes/models.h"
#include "screens/gun_picture.h"

namespace scenes {
namespace {

// Turned a quarter round the x axis: a part that runs along y then runs along z.
bool Lying(const MeshPart& p) {
    return std::abs(std::abs(p.rotation.x) - 90.0f) < 1.0f;
}

screens::GunPicturePart SideView(const MeshPart& p) {
    glm::vec2 size;  // (along the barrel, up)
    bool round = false;
    switch (p.shape) {
        case MeshShape::Sphere:
            size = {p.size.x, p.size.x};
            round = true;
            break;
        case MeshShape::Box:
            size = Lying(p) ? glm::vec2(p.size.y, p.size.z) : glm::vec2(p.size.z, p.size.y);
            break;
        default:  // cylinders and capsules: x is the diameter, y the length along the bone's y
            size = Lying(p) ? glm::vec2(p.size.y, p.size.x) : glm::vec2(p.size.x, p.size.y);
            break;
    }
    const glm::vec2 centre{p.offset.z, p.offset.y};
    return {centre - size * 0.5f, size, p.color, p.size.x, round};
}

// The side views by gun name, made once per run: building the models needs an engine of its
// own, and making one while a level is being built upsets that level's start.
std::map<std::string, std::vector<screens::GunPicturePart>>& Made() {
    static std::map<std::string, std::vector<screens::GunPicturePart>> made;
    return made;
}

}  // namespace

void RegisterGunPictures(const std::vector<data::GunData>& guns, const std::function<std::string(size_t)>& spriteOf) {
    // The models are built in an engine of their own, so the scene being built sees none of them;
    // the templates and sprites are the game's, taken before that engine becomes the current one.
    engine::Engine& game = engine::Engine::Current();
    const engine::Templates& templates = engine::Templates::Get(game);
    std::unique_ptr<engine::Engine> workshop;
    for (size_t i = 0; i < guns.size(); ++i) {
        const std::string& name = guns[i].gunName;
        const std::string path = std::string(kGunTemplatePrefix) + name;
        if (!Made().contains(name) && templates.Has(path)) {
            if (!workshop) workshop = std::make_unique<engine::Engine>();
            engine::SceneObject* gun = templates.Build(*workshop, path);
            const SkinnedMesh* mesh = gun ? gun->GetComponentInChildren<SkinnedMesh>(true) : nullptr;
            std::vector<screens::GunPicturePart> parts;
            if (mesh)
                for (const MeshPart& p : mesh->parts) parts.push_back(SideView(p));
            Made()[name] = std::move(parts);
        }
        auto made = Made().find(name);
        if (made == Made().end() || made->second.empty()) continue;
        const std::string sprite = spriteOf(i);
        screens::GunPictures::Register(sprite, made->second);
        engine::SpriteLibrary::Get(game).Register(sprite, {.fill = {0.0f, 0.0f, 0.0f, 0.0f}});
    }
}

}  // namespace scenes
