/*
 * Turns the engine's objects into flat lists of shapes, particles and lights for drawing.
 * CollectScene sends the parts of a Visual through EmitPart, and hands an object without one to
 * the art ArtLibrary remembers for it. CollectScene and CollectParticles append, so a caller
 * reusing a list must empty it first; CollectLights empties its own.
 */
#include "platform/render/scene_draw.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/fx/internal/particle_simulation.h"
#include "platform/fx/particle_effect.h"
#include "platform/render/light.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void EmitPart(const glm::mat4& at, const VisualPart& part, std::vector<DrawItem>& out) {
    // Most parts sit square on their bone: no turn to multiply in.
    const bool square = part.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The offset is applied before the turn, so it is measured along the bone's axes and the
    // part's own rotation does not swing it.
    const glm::mat4 placed =
        square ? glm::translate(at, part.offset) : glm::translate(at, part.offset) * glm::mat4_cast(part.rotation);
    if (part.shape != Primitive::Capsule) {
        out.push_back({part.shape, glm::scale(placed, part.size), part.color, part.unlit});
        return;
    }
    // Diameter from x (z follows x unless given), the straight part from y.
    const float d = part.size.x;
    const float dz = part.size.z > 0.0f ? part.size.z : d;
    // A size of (0.4, 1.0, 0) gives d 0.4 and a straight part of 0.6, with balls centred at -0.3
    // and 0.3, so the whole is 1.0 tall. A height below d leaves 0 here, and both balls meet at
    // the centre.
    const float straight = std::max(part.size.y - d, 0.0f);
    out.push_back({Primitive::Cylinder, glm::scale(placed, {d, straight, dz}), part.color, part.unlit});
    for (float end : {-0.5f, 0.5f}) {
        // Built from the unscaled placement, since the cylinder's scale would squash the balls.
        const glm::mat4 cap = glm::translate(placed, {0.0f, end * straight, 0.0f});
        out.push_back({Primitive::Sphere, glm::scale(cap, {d, d, dz}), part.color, part.unlit});
    }
}

ArtLibrary& ArtLibrary::Of(Engine& engine) {
    if (ArtLibrary* a = engine.GetSystem<ArtLibrary>()) return *a;
    return engine.AddSystem<ArtLibrary>();
}

void ArtLibrary::SetResolver(Resolver resolver) {
    resolver_ = std::move(resolver);
    cache_.clear();
    cached_ = 0;
}

ArtPtr ArtLibrary::ArtFor(const SceneObject& object) {
    if (!resolver_) return nullptr;
    const ObjectId id = object.id();
    if (id.index >= cache_.size()) cache_.resize(static_cast<size_t>(id.index) + 1);
    // A different serial means the slot now belongs to another object, so the old answer is
    // replaced below. A null answer counts as a hit too.
    if (cache_[id.index].serial == id.serial) return cache_[id.index].art;
    ArtPtr art = resolver_(object);
    // Looked up only after the resolver returns: a nested ArtFor call may resize the cache and
    // move its slots.
    Answer& answer = cache_[id.index];
    if (answer.serial == 0) ++cached_;
    answer = {id.serial, art};
    return art;
}

void ArtLibrary::SceneLoaded(Engine& engine) {
    for (size_t i = 0; i < cache_.size(); ++i) {
        Answer& answer = cache_[i];
        if (answer.serial == 0 || engine.IsAlive(ObjectId{static_cast<uint32_t>(i), answer.serial})) continue;
        answer = {};
        --cached_;
    }
}

void CollectScene(Engine& engine, std::vector<DrawItem>& out) {
    ArtLibrary* art = engine.GetSystem<ArtLibrary>();
    engine.ForEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || o.GetComponent<RectTransform>()) return;
        if (const Visual* v = o.GetComponent<Visual>()) {
            // A disabled Visual hides the object outright; the library is not asked instead.
            if (!v->enabled()) return;
            const glm::mat4 world = o.WorldMatrix();
            for (const VisualPart& p : v->parts) EmitPart(world, p, out);
            return;
        }
        if (!art) return;
        if (ArtPtr a = art->ArtFor(o)) a->Emit(o, out);
    });
}

void CollectParticles(Engine& engine, std::vector<ParticleItem>& out) {
    ParticleSimulation* sim = engine.GetSystem<ParticleSimulation>();
    if (!sim) return;
    for (const ParticleEffect* fx : sim->effects()) {
        if (!fx->object().activeInHierarchy()) continue;
        const bool additive = fx->settings().additive;
        for (const Particle& p : fx->particles())
            if (p.size > 0.0f && p.color.a > 0.0f) out.push_back({p.position, p.size, p.color, additive});
    }
}

DrawItem ShadowAt(const glm::vec3& at, glm::vec2 radius, float darkness) {
    DrawItem d;
    d.shape = Primitive::Quad;
    d.world = glm::scale(glm::translate(glm::mat4(1.0f), at), {radius.x, 1.0f, radius.y});
    d.color = {0.0f, 0.0f, 0.0f, darkness};
    d.unlit = true;
    d.shadow = true;
    return d;
}

void CollectLights(Engine& engine, const glm::vec3& eye, size_t limit, std::vector<LightItem>& out) {
    out.clear();
    for (const PointLight* l : engine.FindObjectsOfType<PointLight>()) {
        if (!l->enabled()) continue;
        out.push_back({l->object().position(), l->range, l->color});
    }
    if (out.size() <= limit) return;
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(limit), out.end(),
                      [&](const LightItem& a, const LightItem& b) {
                          // Ranked by distance to the edge of each light's reach: 30 away with
                          // range 25 scores 5 and beats 10 away with range 2, which scores 8.
                          return glm::distance(a.position, eye) - a.range < glm::distance(b.position, eye) - b.range;
                      });
    out.resize(limit);
}

}  // namespace engine
