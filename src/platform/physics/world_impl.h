#pragma once
// Internals of PhysicsWorld: the Bullet collision world and the registry of colliders in it.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/geometry.h"
#include "platform/physics/physics_world.h"

namespace engine {

class Collider;
class Rigidbody;

// One collider in the world. Slots are reused; `serial` tells a stale reference from the new
// occupant (0 while the slot is free).
struct ColliderEntry {
    Collider* collider = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    WorldShape placed;  // the shape as last given to Bullet
    Bounds bounds;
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

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;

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
    ColliderEntry* EntryOf(const btCollisionObject* o) {
        int slot = o->getUserIndex();
        return slot >= 0 && static_cast<size_t>(slot) < entries.size() && entries[slot].collider
                   ? &entries[slot]
                   : nullptr;
    }
    // Calls visit(entry) for each collider whose bounds the ray from `from` along the unit `dir`
    // crosses within `length`, the bounds grown by `grow` on every side.
    template <class Visit>
    void WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow, Visit&& visit);

    // Puts the entry's shape and transform into Bullet when they changed; true if they did.
    bool Place(ColliderEntry& e, const WorldShape& s);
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
    struct Event;
    void Deliver(const Event& ev, bool loSide);
};

template <class Visit>
void PhysicsWorld::Impl::WalkRay(const glm::vec3& from, const glm::vec3& dir, float length, float grow,
                                 Visit&& visit) {
    struct Walk : btBroadphaseRayCallback {
        Impl* impl;
        Visit* fn;
        bool process(const btBroadphaseProxy* proxy) override {
            if (ColliderEntry* e = impl->EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
                (*fn)(*e);
            return true;
        }
    } walk;
    walk.impl = this;
    walk.fn = &visit;
    for (int i = 0; i < 3; ++i) {
        walk.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0f / dir[i]);
        walk.m_signs[i] = walk.m_rayDirectionInverse[i] < 0.0f;
    }
    walk.m_lambda_max = length;
    const btVector3 to(from.x + dir.x * length, from.y + dir.y * length, from.z + dir.z * length);
    broadphase.rayTest(btVector3(from.x, from.y, from.z), to, walk, btVector3(-grow, -grow, -grow),
                       btVector3(grow, grow, grow));
}

}  // namespace engine
