#pragma once
// Internals of PhysicsWorld: the registry of colliders and our broad phase over their bounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/physics/internal/broad_phase.h"
#include "platform/physics/internal/geometry.h"
#include "platform/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

// Shapes this close count as touching, so a body resting on the ground stays in contact.
inline constexpr float kContactSlop = 1e-3f;

inline constexpr uint8_t kTriggerEvents = kHearsTriggerEnter | kHearsTriggerStay | kHearsTriggerExit;
inline constexpr uint8_t kCollisionEvents = kHearsCollisionEnter;

// One collider in the world. Slots are reused; `serial` tells a stale reference from the new
// occupant (0 while the slot is free).
struct ColliderEntry {
    // What the pair filter reads comes first, to share a cache line.
    Collider* collider = nullptr;
    SceneObject* owner = nullptr;  // the collider's object, kept here to spare a lookup per pair
    Rigidbody* body = nullptr;     // attached body, refreshed when bodies come and go
    uint32_t serial = 0;
    int layer = 0;
    bool trigger = false;
    bool kinematic = false;  // the attached body is kinematic
    uint8_t listens = 0;     // ContactEvent bits of the components its contacts go to
    bool swept = false;      // moved by its body this step
    bool hasPlace = false;   // `placed` is set
    WorldShape placed;       // the shape as last placed
    Bounds bounds;
    SceneObject* bodyObject = nullptr;
    glm::vec3 velocity{0.0f};    // of the attached body during this step
    glm::vec3 sweepDelta{0.0f};  // how far the body moved it in this step
};

// A touching pair in one step, lower slot first.
struct PairContact {
    uint32_t lo = 0, hi = 0;
    uint32_t loSerial = 0, hiSerial = 0;
    bool trigger = false;
    float order = 1.0f;         // sweep fraction of the first touch in the step; 1 for an overlap at the end
    geometry::Contact contact;  // normal from hi towards lo
    uint64_t key() const { return (static_cast<uint64_t>(lo) << 32) | hi; }
};

// What a mover's sweep met on its way.
struct SweepTouch {
    uint32_t slot;
    float fraction;
    glm::vec3 point;
    glm::vec3 normal;  // from the hit collider towards the mover
};

struct BodyEntry {
    Rigidbody* body = nullptr;
    glm::vec3 delta{0.0f};  // integrated or MovePosition displacement of this step
    bool moved = false;
    std::vector<uint32_t> colliders;  // slots attached to it; some may have left since
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    BroadPhase broad{0.5f * kContactSlop};

    std::vector<ColliderEntry> entries;
    std::vector<uint32_t> freeSlots;
    uint32_t nextSerial = 1;
    std::vector<BodyEntry> bodies;

    std::vector<PairContact> previous;  // sorted by key
    std::vector<PairContact> current;

    // What the broad phase's pair filter needs of a collider, in one byte (see PairWanted).
    enum PairFlag : uint8_t { kTrigger = 1, kHearsTrigger = 2, kHearsCollision = 4, kHasBody = 8, kKinematic = 16 };
    static uint8_t PairFlags(const ColliderEntry& e) {
        return static_cast<uint8_t>((e.trigger ? kTrigger : 0) | ((e.listens & kTriggerEvents) ? kHearsTrigger : 0) |
                                    ((e.listens & kCollisionEvents) ? kHearsCollision : 0) | (e.body ? kHasBody : 0) |
                                    (e.kinematic ? kKinematic : 0));
    }
    // The listening and body rules of CanPair on flags alone.
    static bool PairWanted(uint8_t a, uint8_t b) {
        const uint8_t any = a | b;
        if (any & kTrigger) return any & kHearsTrigger;
        return (any & kHearsCollision) && (any & kHasBody) && !(a & b & kKinematic);
    }
    // The contact callbacks of the objects a collider's contacts are delivered to.
    static uint8_t Listeners(const ColliderEntry& e) {
        uint8_t bits = e.owner ? e.owner->contactEvents() : 0;
        if (e.bodyObject && e.bodyObject != e.owner) bits |= e.bodyObject->contactEvents();
        return bits;
    }
    bool Valid(uint32_t slot, uint32_t serial) const {
        return slot < entries.size() && entries[slot].serial == serial && serial != 0;
    }
    // Calls visit(entry) for each collider whose bounds the ray from `from` along the unit `dir`
    // crosses within `length`, the bounds grown by `grow` on every side.
    template <class Visit>
    void WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Visit&& visit);

    // Takes the entry's new shape and bounds when they changed; true if they did.
    bool Place(ColliderEntry& e, const WorldShape& s);
    static bool SamePlace(const WorldShape& a, const WorldShape& b);
    // Whether the pair can touch and some component would hear of it: a pair nobody listens to
    // is never tested, and two kinematic bodies (both moved by code) never collide.
    bool CanPair(const ColliderEntry& a, const ColliderEntry& b, const uint32_t* layers) const;

    // Bodies and colliders find each other as they come and go, at the cost of what the object
    // has: a body's colliders are listed with it, and colliders without a body wait in
    // `unattached` for one to appear above them.
    void Attach(uint32_t slot, Rigidbody* body);
    void BodyAdded(Rigidbody& b);
    void BodyRemoved(BodyEntry& be);
    std::vector<uint32_t> unattached;

    // One fixed step, in order.
    void Integrate(const glm::vec3& gravity, float dt);
    void Sync(float dt);
    int Sweep(const uint32_t* layers);
    int CollectPairs(const uint32_t* layers);
    void Report();

    std::vector<PairContact> sweepHits;  // of this step
    std::vector<SweepTouch> sweepScratch;

private:
    struct Event {
        enum class Kind { TriggerExit, TriggerEnter, CollisionEnter, TriggerStay };
        Kind kind;
        float order;              // the pair's, at hand for the sort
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

// Whether two shapes are the same and stand in the same place. With both ends equal a capsule's
// length is too, so only its radius is left to compare.
inline bool PhysicsWorld::Impl::SamePlace(const WorldShape& a, const WorldShape& b) {
    if (a.kind != b.kind || a.a != b.a || a.b != b.b) return false;
    if (a.kind == WorldShape::Kind::Box) return a.halfExtents == b.halfExtents && a.axes == b.axes;
    return a.radius == b.radius;
}

inline bool PhysicsWorld::Impl::Place(ColliderEntry& e, const WorldShape& s) {
    if (e.hasPlace && SamePlace(e.placed, s)) return false;
    e.hasPlace = true;
    e.placed = s;
    e.bounds = geometry::ShapeBounds(s);
    broad.Set(static_cast<uint32_t>(&e - entries.data()), e.bounds.min(), e.bounds.max());
    return true;
}

inline bool PhysicsWorld::Impl::CanPair(const ColliderEntry& a, const ColliderEntry& b, const uint32_t* layers) const {
    if (!a.collider || !b.collider || &a == &b) return false;
    if (!((layers[a.layer] >> b.layer) & 1u)) return false;
    const uint8_t heard = a.listens | b.listens;
    if (a.trigger || b.trigger) {
        if (!(heard & kTriggerEvents)) return false;
    } else {
        if (!(a.body || b.body) || (a.kinematic && b.kinematic)) return false;
        if (!(heard & kCollisionEvents)) return false;
    }
    return a.owner != b.owner && !(a.body && a.body == b.body);
}

template <class Visit>
void PhysicsWorld::Impl::WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Visit&& visit) {
    broad.ForEachOnRay(from, dir, length, grow, [&](uint32_t slot) {
        if (entries[slot].collider) visit(entries[slot]);
    });
}

}  // namespace engine
