#pragma once
// The game's look in the window: the renderer asks this resolver what an object without a Visual
// of its own looks like. Models carry their shapes as skinned mesh parts on named bones; the
// resolver draws those at their bones (so they follow the animators) and dresses each kind of
// zombie, skin, gun, road and support weapon with the details that tell them apart.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/scene_draw.h"
#include "scenes/mesh_parts.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace scenes {

// How an object's art is shaded for a moment: a flash of colour (a hit) and its opacity (a body
// fading away). Read from the drawn object or its parent.
class Tint : public engine::Component {
public:
    glm::vec3 flashColor{1.0f};
    float flash = 0.0f;  // 0 the art's own colours, 1 all flash colour
    float alpha = 1.0f;

    std::string TypeName() const override { return "Tint"; }
};

// Sets the resolver on the engine's ArtLibrary. Harmless without a window: nothing asks it.
void InstallArt(engine::Engine& engine);

// The extra parts (on the model's own bone names) an object gets beyond its mesh, chosen by its
// name, its parent's name and the scene it was made in. Empty for objects with nothing to add.
std::vector<MeshPart> ExtraParts(const engine::SceneObject& object, const std::string& sceneName);

// Mesh part to renderer shape.
engine::VisualPart ToVisualPart(const MeshPart& part);

}  // namespace scenes
