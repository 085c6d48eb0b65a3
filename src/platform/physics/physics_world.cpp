/*
 * Keeps the registry of colliders and bodies, answers ray and sphere queries over it, and drives
 * the fixed step. Components and registry point at each other: a component's slot_ indexes its
 * entry, and -1 means it is not in the world. Queries narrow candidates through the broad phase,
 * filter them with Sees, then test the shape last placed in the entry, so they read the entries as
 * they stand and not the live objects. Step runs the phases of Impl in a fixed order, handing the
 * layer matrix to the two that choose pairs.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/world_impl.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Far enough for any query of a level; coordinates are floats.
constexpr float kMaxQueryDistance = 100000.0f;

// The bound matches the 32 rows of the matrix and the 32 bits of each row; a shift by 32 or more
// would be undefined.
bool LayerValid(int layer) {
    return layer >= 0 && layer < 32;
}

// The collider check comes first because free slots stay in the entry list with a null collider. A
// layerMask of 5 (binary 101) admits layers 0 and 2 only.
bool Sees(const ColliderEntry& e, uint32_t layerMask, QueryTriggers triggers) {
    return e.collider && ((layerMask >> e.layer) & 1u) && (triggers == QueryTriggers::Collide || !e.trigger);
}

}  // namespace

// --- Impl basics ----------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() = default;

PhysicsWorld::Impl::~Impl() = default;

// --- World ----------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>()) return *w;
    return engine.AddSystem<PhysicsWorld>();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not call back into it.
    for (ColliderEntry& e : impl_->entries)
        if (e.collider) e.collider->slot_ = -1;
    // No null check is needed here, unlike for colliders: RemoveBody keeps this list dense, while
    // the collider list has holes.
    for (BodyEntry& b : impl_->bodies) b.body->slot_ = -1;
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (!LayerValid(layerA) || !LayerValid(layerB)) {
        Log::Error("SetLayerCollision: layers must be 0..31");
        return;
    }
    // Both rows are written because CanPair reads only the row of its first collider. For layers 2
    // and 5, row 2 changes bit 5 (0x20) and row 5 changes bit 2 (0x4). Equal layers just write the
    // same bit twice.
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (collide) {
        layerMatrix_[layerA] |= bitB;
        layerMatrix_[layerB] |= bitA;
    } else {
        layerMatrix_[layerA] &= ~bitB;
        layerMatrix_[layerB] &= ~bitA;
    }
}

bool PhysicsWorld::GetLayerCollision(int layerA, int layerB) const {
    if (!LayerValid(layerA) || !LayerValid(layerB)) return false;
    return (layerMatrix_[layerA] >> layerB) & 1u;
}

// Adding a collider that already has a slot does nothing. The entry list grows only when no freed
// slot is left, and it never shrinks, so slot numbers held elsewhere keep their meaning.
void PhysicsWorld::AddCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.slot_ >= 0) return;
    uint32_t slot;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(w.entries.size());
        w.entries.emplace_back();
    }
    ColliderEntry& e = w.entries[slot];
    e.collider = &c;
    e.owner = &c.object();
    e.serial = w.nextSerial++;
    // Serial 0 marks a free slot and Valid rejects it, so the counter skips 0 when it wraps.
    if (w.nextSerial == 0) w.nextSerial = 1;
    // Attach comes before the next lines because the kinematic flag and the listeners are read
    // from the entry's body fields.
    w.Attach(slot, c.attachedRigidbody());
    e.kinematic = e.body && e.body->isKinematic;
    e.listens = Impl::Listeners(e);
    e.layer = c.object().layer();
    e.trigger = c.isTrigger;
    e.swept = false;
    e.velocity = glm::vec3(0.0f);
    // A reused slot still holds the shape of its former occupant. If the new shape were equal,
    // Place would return early and the collider would never enter the broad phase.
    e.hasPlace = false;  // forces a fresh placement
    w.Place(e, c.worldShape());
    c.slot_ = static_cast<int32_t>(slot);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.slot_ < 0) return;
    ColliderEntry& e = w.entries[static_cast<size_t>(c.slot_)];
    w.broad.Clear(static_cast<uint32_t>(c.slot_));
    e.collider = nullptr;
    e.owner = nullptr;
    // Contacts recorded with the old serial now fail Valid, even after the slot is taken again.
    e.serial = 0;
    e.body = nullptr;
    e.bodyObject = nullptr;
    w.freeSlots.push_back(static_cast<uint32_t>(c.slot_));
    c.slot_ = -1;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    Impl& w = *impl_;
    if (b.slot_ >= 0) return;
    b.slot_ = static_cast<int32_t>(w.bodies.size());
    w.bodies.push_back({&b, glm::vec3(0.0f), false, {}});
    w.BodyAdded(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    Impl& w = *impl_;
    if (b.slot_ < 0) return;
    const size_t slot = static_cast<size_t>(b.slot_);
    // This must run while the entry is still in its place, since the next line overwrites it.
    w.BodyRemoved(w.bodies[slot]);
    // The last body fills the gap. With A, B, C and A removed, C moves to slot 0 and its slot_
    // becomes 0. When the removed body is itself the last, the line below writes its own slot_
    // again, which is why the reset to -1 has to come at the end.
    w.bodies[slot] = std::move(w.bodies.back());
    w.bodies[slot].body->slot_ = static_cast<int32_t>(slot);
    w.bodies.pop_back();
    b.slot_ = -1;
}

// --- Queries --------------------------------------------------------------------------------

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) const {
    std::vector<RaycastHit> out;
    // The negated comparison also turns away NaN, which a plain maxDistance <= 0 would let
    // through.
    if (!(maxDistance > 0.0f)) return out;
    float len2 = glm::dot(ray.direction, ray.direction);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return out;
    // The direction may have any usable length; (0, 0, 2) gives len2 = 4 and dir (0, 0, 1), so
    // distances come out in world units. The check above keeps near-zero and non-finite vectors
    // away from this division.
    const glm::vec3 dir = ray.direction / std::sqrt(len2);
    // The default maxDistance is infinity, which becomes a finite length here.
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    impl_->WalkRay(ray.origin, dir, dist, 0.0f, [&](const ColliderEntry& e) {
        if (!Sees(e, layerMask, triggers)) return;
        std::optional<geometry::RayHit> h = geometry::CastRay(e.placed, ray.origin, dir, dist);
        // A ray that starts inside a collider does not hit it.
        if (!h || h->distance <= 0.0f) return;
        RaycastHit hit;
        hit.distance = h->distance;
        hit.point = ray.origin + dir * h->distance;
        hit.normal = h->normal;
        hit.collider = e.collider;
        out.push_back(hit);
    });
    // Hits at equal distance end up in no defined order, as std::sort is not stable.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                QueryTriggers triggers) const {
    std::optional<RaycastHit> best;
    if (!(maxDistance > 0.0f)) return best;
    float len2 = glm::dot(ray.direction, ray.direction);
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return best;
    const glm::vec3 dir = ray.direction / std::sqrt(len2);
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    impl_->WalkRay(ray.origin, dir, dist, 0.0f, [&](const ColliderEntry& e) {
        if (!Sees(e, layerMask, triggers)) return;
        // Each hit shortens the reach for the shapes after it: once something is hit at 5, a shape
        // first met at 8 is out of range. On a tie the earlier hit stays.
        const float reach = best ? best->distance : dist;
        std::optional<geometry::RayHit> h = geometry::CastRay(e.placed, ray.origin, dir, reach);
        if (!h || h->distance <= 0.0f || (best && h->distance >= best->distance)) return;
        best = RaycastHit{ray.origin + dir * h->distance, h->normal, h->distance, e.collider};
    });
    return best;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) const {
    std::vector<Collider*> out;
    // A radius of 0 is allowed and probes a single point; negative and NaN radii return nothing.
    if (!(radius >= 0.0f)) return out;
    WorldShape probe;
    probe.kind = WorldShape::Kind::Sphere;
    probe.a = probe.b = center;
    probe.radius = radius;
    Impl& w = *impl_;
    // The box only gathers candidates. With radius 1, a point at offset (0.9, 0.9, 0) lies inside
    // the box but about 1.27 from the center, so Touch makes the final decision.
    w.broad.ForEachInBox(center - glm::vec3(radius), center + glm::vec3(radius), [&](uint32_t slot) {
        const ColliderEntry& e = w.entries[slot];
        if (!Sees(e, layerMask, triggers)) return;
        if (geometry::Touch(probe, e.placed, 0.0f)) out.push_back(e.collider);
    });
    return out;
}

// --- Step -----------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(Engine& /*engine*/, float dt) {
    Step(dt);
}

void PhysicsWorld::Step(float dt) {
    // Zero, negative and NaN steps are ignored altogether, leaving bodies, contacts and stats as
    // they were.
    if (!(dt > 0.0f)) return;
    Impl& w = *impl_;
    w.Integrate(gravity_, dt);
    w.Sync(dt);
    stats_.sweeps = w.Sweep(layerMatrix_);
    stats_.candidatePairs = w.CollectPairs(layerMatrix_);
    stats_.touchingPairs = static_cast<int>(w.current.size());
    // Free slots still count in the entry list: 10 entries with 3 free make 7 colliders.
    stats_.colliders = static_cast<int>(w.entries.size() - w.freeSlots.size());
    stats_.bodies = static_cast<int>(w.bodies.size());
    // Report comes last because its callbacks may add or remove colliders; the stats above
    // therefore describe the world as it was before any callback ran.
    w.Report();
}

}  // namespace engine
