#pragma once
// Internals of PhysicsWorld: the registry of colliders, our broad phase over their bounds, and
// the Bullet shapes that the general convex casts still run on.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/broad_phase.h"
#include "platform/physics/geometry.h"
#include "platform/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

// Shapes this close count as touching, so a body resting on the ground stays in contact.
inline constexpr float kContactSlop = 1e-3f;

// One collider in the world. Slots are reused; `serial` tells a stale reference from the new
// occupant (0 while the slot is free).
struct ColliderEntry {
    Collider* collider = nullptr;
    SceneObject* owner = nullptr;  // the collider's object, kept here to spare a lookup per pair
    uint32_t serial = 0;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    WorldShape placed;  // the shape as last placed
    WorldShape shapeMadeFor;  // what `shape` was made for
    Bounds bounds;
    bool hasPlace = false;     // `placed` is set
    bool bulletStale = true;   // the Bullet object lags behind `placed`
    Rigidbody* body = nullptr;      // attached body, refreshed when bodies come and go
    SceneObject* bodyObject = nullptr;
    glm::vec3 velocity{0.0f};       // of the attached body during this step
    glm::vec3 sweepDelta{0.0f};     // how far the body moved it in this step
    bool swept = false;             // moved by its body this step
    int layer = 0;
    bool trigger = false;
};

// A touching pair in one step, lower slot first.
struct PairContact {
    uint32_t lo = 0, hi = 0;
    uint32_t loSerial = 0, hiSerial = 0;
    bool trigger = false;
    float order = 1.0f;  // sweep fraction of the first touch in the step; 1 for an overlap at the end
    geometry::Contact contact;  // normal from hi towards lo
    uint64_t key() const { return (static_cast<uint64_t>(lo) << 32) | hi; }
};

struct BodyEntry {
    Rigidbody* body = nullptr;
    glm::vec3 delta{0.0f};  // integrated or MovePosition displacement of this step
    bool moved = false;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    BroadPhase broad{0.5f * kContactSlop};

    std::vector<ColliderEntry> entries;
    std::vector<uint32_t> freeSlots;
    uint32_t nextSerial = 1;
    std::vector<BodyEntry> bodies;
    bool attachmentsDirty = false;

    std::vector<PairContact> previous;  // sorted by key
    std::vector<PairContact> current;

    bool Valid(uint32_t slot, uint32_t serial) const {
        return slot < entries.size() && entries[slot].serial == serial && serial != 0;
    }
    // Calls visit(entry) for each collider whose bounds the ray from `from` along the unit `dir`
    // crosses within `length`, the bounds grown by `grow` on every side.
    template <class Visit>
    void WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Visit&& visit);

    // Takes the entry's new shape and bounds when they changed; true if they did.
    bool Place(ColliderEntry& e, const WorldShape& s);
    // Brings the entry's Bullet object up to its placed shape, for a convex cast.
    void EnsureBullet(ColliderEntry& e);
    bool CanPair(const ColliderEntry& a, const ColliderEntry& b, const uint32_t* layers) const;

    // One fixed step, in order.
    void RefreshAttachments();
    void Integrate(const glm::vec3& gravity, float dt);
    void Sync(float dt);
    int Sweep(const uint32_t* layers);
    int CollectPairs(const uint32_t* layers);
    void Report();

    std::vector<PairContact> sweepHits;  // of this step

private:
    struct Event {
        enum class Kind { TriggerExit, TriggerEnter, CollisionEnter, TriggerStay };
        Kind kind;
        const PairContact* pair;  // in `previous` or `current`, both left alone until the next step
    };
    void Deliver(const Event& ev, bool loSide);
    // Scratch of the step, kept to spare the allocations.
    std::vector<Event> exits, enters, stays;
    struct PairOrder {
        uint64_t key;
        float order;
        uint32_t index;
    };
    std::vector<PairOrder> pairOrder;
    std::vector<uint32_t> loStart, loFill;
    std::vector<PairContact> found;
};

template <class Visit>
void PhysicsWorld::Impl::WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow,
                                 Visit&& visit) {
    broad.ForEachOnRay(from, dir, length, grow, [&](uint32_t slot) {
        if (entries[slot].collider) visit(entries[slot]);
    });
}

}  // namespace engine
