// The fixed step up to the list of touching pairs: integration, placement, sweeps, pairs.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/internal/world_impl.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// A dynamic body stopped by a solid is left this far short of it.
constexpr float kStopGap = 5e-4f;

// Builds a pair with the lower slot first, so a touch found from either side ends up under the
// same key. The contact normal comes in pointing from b to a. With a = 7 and b = 3 the two swap
// places and the normal is negated, so it still points from hi to lo.
PairContact MakePair(uint32_t a, const ColliderEntry& ea, uint32_t b, const ColliderEntry& eb,
                     const geometry::Contact& contactFromBToA, float order) {
    PairContact p;
    p.trigger = ea.trigger || eb.trigger;
    p.order = order;
    p.contact = contactFromBToA;
    if (a < b) {
        p.lo = a, p.hi = b, p.loSerial = ea.serial, p.hiSerial = eb.serial;
    } else {
        p.lo = b, p.hi = a, p.loSerial = eb.serial, p.hiSerial = ea.serial;
        p.contact.normal = -p.contact.normal;
    }
    return p;
}

}  // namespace

// Points the entry at its body, or puts the slot on the waiting list when there is no body or the
// body holds no slot. The slot is not taken out of a former body's list, so whoever reads such a
// list must compare e.body first.
void PhysicsWorld::Impl::Attach(uint32_t slot, Rigidbody* body) {
    ColliderEntry& e = entries[slot];
    e.body = body && body->slot_ >= 0 ? body : nullptr;
    e.bodyObject = e.body ? &e.body->object() : nullptr;
    if (!e.body) {
        unattached.push_back(slot);
        return;
    }
    std::vector<uint32_t>& list = bodies[static_cast<size_t>(e.body->slot_)].colliders;
    if (list.size() >= 16)  // drop those that left, so a long-lived body keeps a short list
        std::erase_if(list, [&](uint32_t s) { return entries[s].body != e.body; });
    list.push_back(slot);
}

void PhysicsWorld::Impl::BodyAdded(Rigidbody& b) {
    const SceneObject* root = &b.object();
    auto under = [&](const ColliderEntry& e) {
        for (const SceneObject* o = e.owner; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    std::vector<uint32_t> waiting;
    // Taken out whole first, because the loop puts slots that still have no body back on the same
    // list.
    waiting.swap(unattached);
    for (uint32_t slot : waiting) {
        ColliderEntry& e = entries[slot];
        if (!e.collider || e.body) continue;  // gone, or attached since
        if (under(e) && e.collider->attachedRigidbody() == &b)
            Attach(slot, &b);
        else
            unattached.push_back(slot);
    }
    // A body inside another takes over the colliders under it.
    for (const SceneObject* o = root->parent(); o; o = o->parent()) {
        Rigidbody* outer = o->GetComponent<Rigidbody>();
        if (!outer || outer->slot_ < 0) continue;
        std::vector<uint32_t> list = bodies[static_cast<size_t>(outer->slot_)].colliders;
        for (uint32_t slot : list) {
            ColliderEntry& e = entries[slot];
            // Slots handed over stay in the outer body's list, where the e.body test skips them
            // from then on.
            if (e.collider && e.body == outer && under(e) && e.collider->attachedRigidbody() == &b) Attach(slot, &b);
        }
        break;
    }
}

void PhysicsWorld::Impl::BodyRemoved(BodyEntry& be) {
    for (uint32_t slot : be.colliders) {
        ColliderEntry& e = entries[slot];
        // Attach with no body adds to the waiting list and leaves be.colliders alone, so the loop
        // can go on. The body test also passes over slots that have since moved to another body.
        if (e.collider && e.body == be.body) Attach(slot, nullptr);
    }
    be.colliders.clear();
}

// Moves the objects to where the step would end with nothing in the way; Sweep later works back
// from there. Velocity changes before the position does: from rest, with gravity -10 and dt 0.02,
// velocity becomes -0.2 and the move is -0.004.
void PhysicsWorld::Impl::Integrate(const glm::vec3& gravity, float dt) {
    for (BodyEntry& be : bodies) {
        Rigidbody& rb = *be.body;
        SceneObject& o = rb.object();
        be.moved = false;
        be.delta = glm::vec3(0.0f);
        if (rb.isKinematic) {
            // Dropped rather than kept, so forces added while kinematic don't burst out when the
            // body turns dynamic.
            rb.force_ = glm::vec3(0.0f);
            if (rb.moveTarget_) {
                // Read before SetPosition, since the displacement is measured from where the body
                // stands now.
                glm::vec3 from = o.position();
                be.delta = *rb.moveTarget_ - from;
                be.moved = true;
                o.SetPosition(*rb.moveTarget_);
                rb.moveTarget_.reset();
            }
            continue;
        }
        glm::vec3 accel = rb.useGravity ? gravity : glm::vec3(0.0f);
        if (rb.force_ != glm::vec3(0.0f)) {
            if (rb.mass > 0.0f)
                accel += rb.force_ / rb.mass;
            else
                Log::Error("Rigidbody.mass must be > 0; force ignored");
            // Cleared even when the mass was refused, so a force acts for one step at most.
            rb.force_ = glm::vec3(0.0f);
        }
        rb.velocity += accel * dt;
        be.delta = rb.velocity * dt;
        if (be.delta != glm::vec3(0.0f)) {
            be.moved = true;
            o.SetPosition(o.position() + be.delta);
        }
    }
}

// Copies into each entry what the rest of the step reads, and places the colliders at their
// end-of-step positions. This must follow Integrate and finish before Sweep, which tests a mover
// against the others' placed shapes.
void PhysicsWorld::Impl::Sync(float dt) {
    for (ColliderEntry& e : entries) {
        if (!e.collider) continue;
        Collider& c = *e.collider;
        e.layer = c.object().layer();
        e.trigger = c.isTrigger;
        e.kinematic = e.body && e.body->isKinematic;
        e.listens = Listeners(e);  // components may have been added since the last step
        e.swept = false;
        broad.SetFlags(static_cast<uint32_t>(&e - entries.data()), PairFlags(e));
        e.velocity = glm::vec3(0.0f);
        if (e.body) {
            const BodyEntry& be = bodies[static_cast<size_t>(e.body->slot_)];
            // A kinematic body's own velocity is ignored, so its speed comes from the move: 0.1
            // units in a step of 0.02 gives 5 units/s. A teleport leaves delta at zero and so
            // reports no speed. dt must be above zero.
            e.velocity = e.body->isKinematic ? be.delta / dt : e.body->velocity;
            e.swept = be.moved;
            e.sweepDelta = be.delta;
        }
        Place(e, c.StepShape());
    }
}

int PhysicsWorld::Impl::Sweep(const uint32_t* layers) {
    sweepHits.clear();
    int sweeps = 0;
    std::vector<SweepTouch>& hits = sweepScratch;
    for (size_t i = 0; i < entries.size(); ++i) {
        ColliderEntry& e = entries[i];
        if (!e.collider || !e.swept) continue;
        // A solid collider on a dynamic body is swept however short its move, because the sweep is
        // what stops it.
        const bool blocking = !e.trigger && !e.body->isKinematic;
        const float travel = glm::length(e.sweepDelta);
        // Short moves are caught by the overlap test at the end of the step.
        if (!blocking && travel <= geometry::ThinnestHalfExtent(e.placed)) continue;
        ++sweeps;
        hits.clear();
        auto sweepAgainst = [&](ColliderEntry& other) {
            // The placed shape is already at the end of the move, so the start is found by going
            // back along the delta.
            const WorldShape from = geometry::Translated(e.placed, -e.sweepDelta);
            std::optional<geometry::SweepHit> h = geometry::Sweep(from, e.sweepDelta, other.placed);
            if (h) hits.push_back({static_cast<uint32_t>(&other - entries.data()), h->fraction, h->point, h->normal});
        };
        // Travel can be zero here: when a sibling collider was stopped at its start, this one's
        // delta was cut to nothing. The test keeps the division below from dividing by zero.
        if (e.placed.kind == WorldShape::Kind::Sphere && travel > 0.0f) {
            // A ball's sweep is a ray against each round shape grown by its radius: exact, and
            // cheaper than the general sweep, which boxes still take.
            const glm::vec3 start = e.placed.a - e.sweepDelta;
            const glm::vec3 dir = e.sweepDelta / travel;
            const float r = e.placed.radius;
            WalkRay(start, dir, travel, r, [&](ColliderEntry& other) {
                if (!CanPair(e, other, layers)) return;
                if (other.placed.kind == WorldShape::Kind::Box) {
                    sweepAgainst(other);
                    return;
                }
                std::optional<geometry::RayHit> h = geometry::CastRay(other.placed, start, dir, travel, r);
                if (!h) return;
                const auto slot = static_cast<uint32_t>(&other - entries.data());
                // The ray follows the ball's centre, so the touch point lies one radius back
                // against the normal. A ball of radius 0.5 going from x = 0 to 4 towards a sphere
                // of radius 0.5 at x = 3 hits at distance 2: fraction 0.5, point x = 2.5.
                hits.push_back({slot, h->distance / travel, start + dir * h->distance - h->normal * r, h->normal});
            });
        } else {
            // Everything the shape's bounds pass over on the way.
            const glm::vec3 lo = glm::min(e.bounds.min(), e.bounds.min() - e.sweepDelta);
            // The bounds are those at the end of the move, so the start is joined in: bounds 4 to
            // 5 on an axis with a delta of 3 give a box from 1 to 5.
            const glm::vec3 hi = glm::max(e.bounds.max(), e.bounds.max() - e.sweepDelta);
            broad.ForEachInBox(lo, hi, [&](uint32_t slot) {
                ColliderEntry& other = entries[slot];
                if (CanPair(e, other, layers)) sweepAgainst(other);
            });
        }
        std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });

        // The hits come in order of travel, so the first solid that blocks sets the stop and later
        // ones were never reached. With a trigger at 0.2, a solid at 0.5 and a trigger at 0.8, the
        // first two are recorded and the last is dropped.
        float stopAt = 2.0f;  // past the end: not stopped
        for (const SweepTouch& h : hits) {
            const ColliderEntry& other = entries[h.slot];
            if (h.fraction > stopAt) break;
            // A mover that starts inside a solid and heads out of it is let go.
            const bool leaving = h.fraction <= 0.0f && glm::dot(e.sweepDelta, h.normal) >= 0.0f;
            if (blocking && !other.trigger && stopAt > 1.0f && !leaving) stopAt = h.fraction;
            sweepHits.push_back(MakePair(static_cast<uint32_t>(i), e, h.slot, other, {h.point, h.normal}, h.fraction));
        }
        if (stopAt <= 1.0f) {
            // Back the body off to the first solid it met and drop the velocity into it.
            const SweepTouch& first =
                *std::find_if(hits.begin(), hits.end(), [&](auto& h) { return h.fraction == stopAt; });
            // The gap is a distance, so it is divided by the travel to become a fraction. A travel
            // of 2 stopped at 0.5 keeps 0.49975 of the move; a stop nearer the start than the gap
            // keeps none.
            const float keep = std::max(0.0f, stopAt - kStopGap / std::max(travel, 1e-6f));
            const glm::vec3 back = e.sweepDelta * (1.0f - keep);
            SceneObject& bodyObject = e.body->object();
            bodyObject.SetPosition(bodyObject.position() - back);
            // The normal points towards the mover, so a negative value means moving in. Velocity
            // (3, -4, 0) against normal (0, 1, 0) becomes (3, 0, 0), and the body slides on.
            const float into = glm::dot(e.body->velocity, first.normal);
            if (into < 0.0f) e.body->velocity -= first.normal * into;
            // e.velocity keeps the speed of the impact: the contact reports it as relativeVelocity.
            e.sweepDelta -= back;
            Place(e, e.collider->worldShape());
            // The body's other colliders moved with it.
            for (ColliderEntry& sibling : entries)
                if (&sibling != &e && sibling.collider && sibling.body == e.body) {
                    // Shortened along with the position, so that placed minus sweepDelta still
                    // gives the sibling's start of the step.
                    sibling.sweepDelta = e.sweepDelta;
                    Place(sibling, sibling.collider->worldShape());
                }
        }
    }
    return sweeps;
}

// Joins the overlaps at the end of the step with the touches Sweep recorded, so it must run after
// Sweep has settled the final positions. Returns how many pairs got as far as the exact shape
// test.
int PhysicsWorld::Impl::CollectPairs(const uint32_t* layers) {
    current.clear();
    found.clear();
    int candidates = 0;
    broad.ForEachPair(
        [&](uint32_t sa, uint32_t sb) {
            const ColliderEntry& a = entries[sa];
            const ColliderEntry& b = entries[sb];
            if (!CanPair(a, b, layers)) return;
            ++candidates;
            std::optional<geometry::Contact> c = geometry::Touch(a.placed, b.placed, kContactSlop);
            if (c) found.push_back(MakePair(sa, a, sb, b, *c, 1.0f));
        },
        PairWanted);
    found.insert(found.end(), sweepHits.begin(), sweepHits.end());
    // One record per pair, keeping the earliest touch of the step, in key order: a counting
    // sort on the lower slot, then each slot's few partners by insertion.
    const size_t slots = entries.size();
    // Counts are kept one place up, so the running sum turns them into start offsets. Lower slots
    // 0, 2, 2 among three slots give 0, 1, 1, 3: slot 2 owns places 1 and 2.
    loStart.assign(slots + 1, 0u);
    for (const PairContact& p : found) ++loStart[p.lo + 1];
    for (size_t k = 0; k < slots; ++k) loStart[k + 1] += loStart[k];
    pairOrder.resize(found.size());
    // A separate write position per slot, as loStart is still needed to bound the ranges below.
    loFill.assign(loStart.begin(), loStart.end() - 1);
    for (size_t k = 0; k < found.size(); ++k)
        pairOrder[loFill[found[k].lo]++] = {found[k].key(), found[k].order, static_cast<uint32_t>(k)};
    auto before = [](const PairOrder& x, const PairOrder& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    };
    for (size_t k = 0; k < slots; ++k) {
        const auto first = pairOrder.begin() + loStart[k], last = pairOrder.begin() + loStart[k + 1];
        // Insertion slows with the square of the count, so a slot with many partners takes the
        // general sort.
        if (last - first > 16) {
            std::sort(first, last, before);
            continue;
        }
        // Starts at the second element, but stays put on an empty range rather than stepping past
        // its end.
        for (auto it = first + (first != last); it < last; ++it)
            for (auto j = it; j != first && before(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    }
    // Equal keys are now neighbours with the earliest touch in front, so the first of each run is
    // kept: a sweep hit at 0.3 wins over the same pair's overlap at 1.
    for (size_t k = 0; k < pairOrder.size(); ++k)
        if (k == 0 || pairOrder[k].key != pairOrder[k - 1].key) current.push_back(found[pairOrder[k].index]);
    return candidates;
}

}  // namespace engine
