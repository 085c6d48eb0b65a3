#include "scenes/gun_pictures.h"

#include <map>
#include <memory>

#include "platform/core/engine.h"
#include "platform/pool/templates.h"
#include "platform/render/model_pictures.h"
#include "platform/ui/sprite_library.h"
#include "scenes/mesh_parts.h"
#include "scenes/models.h"

namespace scenes {
namespace {

// The models' shapes by gun name, made once per run (the game engine's state): building the
// models needs an engine of its own, and making one while a level is being built upsets that
// level's start.
struct MadeShapes {
    std::map<std::string, std::vector<engine::DrawItem>> shapes;
};

}  // namespace

void RegisterGunPictures(engine::Engine& game, const std::vector<data::GunData>& guns,
                         const std::function<std::string(size_t)>& spriteOf) {
    // The models are built in an engine of their own, so the scene being built sees none of them;
    // the templates and sprites are the game's, taken before that engine is made.
    std::map<std::string, std::vector<engine::DrawItem>>& made = game.State<MadeShapes>().shapes;
    // The art comes from the game's resolver, installed where a window draws; headless there is
    // none, and the sprites keep their stand-in.
    const engine::ArtLibrary* art = game.GetSystem<engine::ArtLibrary>();
    if (!art || !art->hasResolver()) return;
    const engine::ArtLibrary::Resolver resolver = art->resolver();
    const engine::Templates& templates = engine::Templates::Get(game);
    engine::ModelPictures& pictures = engine::ModelPictures::Get(game);
    std::unique_ptr<engine::Engine> workshop;
    for (size_t i = 0; i < guns.size(); ++i) {
        const std::string& name = guns[i].gunName;
        const std::string path = std::string(kGunTemplatePrefix) + name;
        if (!made.contains(name) && templates.Has(path)) {
            if (!workshop) {
                workshop = std::make_unique<engine::Engine>();
                engine::ArtLibrary::Of(*workshop).SetResolver(resolver);
            }
            std::vector<engine::DrawItem> shapes;
            if (engine::SceneObject* gun = templates.Build(*workshop, path)) {
                engine::CollectScene(*workshop, shapes);
                workshop->DestroyImmediate(gun);
            }
            made[name] = std::move(shapes);
        }
        auto found = made.find(name);
        if (found == made.end() || found->second.empty()) continue;
        const std::string sprite = spriteOf(i);
        // Drawn once per run: the next scene finds it already there.
        if (!pictures.Find(sprite)) pictures.Register(sprite, found->second);
        engine::SpriteLibrary::Get(game).Register(
            sprite, {.fill = {0.3f, 0.3f, 0.34f, 1.0f}, .glyph = name, .picture = sprite});
    }
}

}  // namespace scenes
