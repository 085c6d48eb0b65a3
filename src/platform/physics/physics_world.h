#pragma once
// The physics world of an engine: colliders and rigid bodies, a layer collision matrix, ray and
// sphere queries, and contact reports, over our own broad phase, narrow phase and sweeps.
//
// Each fixed step (0.02 s), after the components' FixedUpdate:
//   1. dynamic bodies integrate (gravity, forces, velocity), kinematic bodies take MovePosition
//   2. every collider takes its object's world transform; fast movers are swept from the old to
//      the new place
//   3. overlapping pairs are found and reported to the components of BOTH objects:
//      - a pair with at least one trigger: OnTriggerEnter the step it starts touching (or is
//        swept through), OnTriggerStay every later step while touching, OnTriggerExit the step
//        after it stops
//      - two solid colliders where at least one has a rigid body and not both are kinematic:
//        OnCollisionEnter once when they start touching
//      Exits come first, then enters in the order of the sweeps (first hit first), then stays.
//   Callbacks go to the enabled components of the collider's object (and of the attached body's
//   object when that is another one). A collider that leaves the world (disabled, object
//   deactivated or despawned, destroyed) loses its pairs silently: no Exit, and nothing more in
//   the report under way, even when a callback earlier in the same report removed it.
//
// Pairs whose layers are switched off in the collision matrix neither touch nor report, and
// neither do pairs whose objects have no component overriding a callback of the pair's kind.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/camera.h"
#include "platform/core/system.h"

namespace engine {

class Collider;
class Rigidbody;
class Engine;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Whether queries see trigger colliders. Triggers are seen by default (zombies are triggers).
enum class QueryTriggers { Collide, Ignore };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};        // unit, facing the ray's origin
    float distance = 0.0f;         // from the ray's origin [Units: world units]
    Collider* collider = nullptr;  // valid until the collider leaves the world
};

struct PhysicsStats {
    int colliders = 0;
    int bodies = 0;
    int candidatePairs = 0;  // broad-phase pairs looked at in the last step
    int touchingPairs = 0;
    int sweeps = 0;
};

class PhysicsWorld : public System {
public:
    // The engine's world, added to it on first use.
    static PhysicsWorld& Get(Engine& engine);

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const { return gravity_; }

    // The layer collision matrix, all pairs on by default. Symmetric. [Limit: layers 0..31]
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;

    // The nearest collider hit within maxDistance on the layers of layerMask (bit n = layer n).
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) const;
    // Every collider hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                       uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    // Colliders touching or inside the sphere, in no particular order. Shapes are taken as they
    // stand at the last step (or when they entered the world).
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide) const;

    // Runs one step by hand (tests, tools); the engine calls it through FixedStep.
    void Step(float dt);
    const PhysicsStats& stats() const { return stats_; }

    void FixedStep(Engine& engine, float dt) override;

    struct Impl;  // internals, defined in world_impl.h

private:
    friend class Collider;
    friend class Rigidbody;

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -9.8f, 0.0f};
    uint32_t layerMatrix_[32];
    PhysicsStats stats_;
};

}  // namespace engine
