#pragma once
// The 3D part of a frame as plain data: every shape to draw at its world matrix, and every live
// particle. Gathered from the engine without touching the graphics device, so the choice of what
// is drawn can be checked headless.
//
// An active object is drawn from its enabled Visual; an object without one asks the ArtLibrary,
// whose resolver (installed by the game) may give it art of its own. Objects with a RectTransform
// belong to a canvas and are never drawn here.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object_id.h"
#include "platform/core/system.h"
#include "platform/render/visual.h"

namespace engine {

class Engine;
class SceneObject;

struct DrawItem {
    Primitive shape = Primitive::Box;  // never Capsule: capsules are split into their pieces
    glm::mat4 world{1.0f};             // unit shape to world
    glm::vec4 color{1.0f};
    bool unlit = false;
    // A soft round shadow on the ground: world[3] is its centre, the x and z axes its radii.
    bool shadow = false;
};

// A soft shadow of `radius` (x and z) on flat ground at `at`, darkest in the middle.
DrawItem ShadowAt(const glm::vec3& at, glm::vec2 radius, float darkness = 0.45f);

// Adds one part placed at `at` (a world matrix). A capsule becomes a cylinder and two spheres, so
// its ends stay round however it is stretched.
void EmitPart(const glm::mat4& at, const VisualPart& part, std::vector<DrawItem>& out);

// Art for an object that carries no Visual: asked every frame to add what the object looks like
// now (bones move, parts hide).
class ArtSource {
public:
    virtual ~ArtSource() = default;
    virtual void Emit(const SceneObject& object, std::vector<DrawItem>& out) const = 0;
};
using ArtPtr = std::shared_ptr<const ArtSource>;

// The game's art resolver and the answers it gave, per object id (null: nothing to draw).
class ArtLibrary : public System {
public:
    using Resolver = std::function<ArtPtr(const SceneObject&)>;

    static ArtLibrary& Of(Engine& engine);  // added on first use

    void SetResolver(Resolver resolver);
    bool hasResolver() const { return static_cast<bool>(resolver_); }
    const Resolver& resolver() const { return resolver_; }
    // The resolver is asked once per object; later calls answer from the cache.
    ArtPtr ArtFor(const SceneObject& object);

    // Widgets drawn behind the 3D view rather than over it (a home screen's backdrop under its
    // showcase model). The rest of the canvas stays on top.
    void SetBackdrop(std::function<bool(const SceneObject&)> backdrop) { backdrop_ = std::move(backdrop); }
    const std::function<bool(const SceneObject&)>& backdrop() const { return backdrop_; }
    size_t cached() const { return cached_; }

    // Dead objects' answers are dropped once their scene is gone.
    void SceneLoaded(Engine& engine) override;

private:
    Resolver resolver_;
    std::function<bool(const SceneObject&)> backdrop_;
    // By the object's slot: every frame asks for every object, bones and all, so the answer is
    // one index away. A serial of 0 marks a slot not asked about.
    struct Answer {
        uint32_t serial = 0;
        ArtPtr art;
    };
    std::vector<Answer> cache_;
    size_t cached_ = 0;
};

struct ParticleItem {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    glm::vec4 color{1.0f};
    bool additive = false;
};

void CollectScene(Engine& engine, std::vector<DrawItem>& out);
void CollectParticles(Engine& engine, std::vector<ParticleItem>& out);

struct LightItem {
    glm::vec3 position{0.0f};
    float range = 0.0f;
    glm::vec3 color{0.0f};
};
// The active point lights nearest `eye`, at most `limit` of them.
void CollectLights(Engine& engine, const glm::vec3& eye, size_t limit, std::vector<LightItem>& out);

}  // namespace engine
