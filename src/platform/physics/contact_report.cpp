// Turning this step's touching pairs into enter / stay / exit callbacks on both objects.
#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/internal/world_impl.h"
#include "platform/physics/rigidbody.h"

namespace engine {

// Walks last step's pairs and this step's side by side, which needs both lists sorted by key().
// With keys 3, 5 before and 5, 7 now, 3 ended, 5 continues and 7 began. Events are gathered first
// and delivered afterwards: exits, then enters, then stays.
void PhysicsWorld::Impl::Report() {
    exits.clear();
    enters.clear();
    stays.clear();
    // Whether either side of a pair still in the world hears events of a kind.
    auto heard = [&](const PairContact& p, uint8_t bit) {
        // The serials tell apart two colliders that held the same slot at different times. One
        // listening side is enough here; Deliver checks each target on its own.
        return Valid(p.lo, p.loSerial) && Valid(p.hi, p.hiSerial) &&
               ((entries[p.lo].listens | entries[p.hi].listens) & bit);
    };
    auto ended = [&](const PairContact& p) {
        // A side that left the world takes its pairs with it, silently.
        if (p.trigger && heard(p, kHearsTriggerExit)) exits.push_back({Event::Kind::TriggerExit, p.order, &p});
    };
    // Enters are queued without asking who listens; Deliver skips targets that would not hear
    // them.
    auto began = [&](const PairContact& p) {
        enters.push_back({p.trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter, p.order, &p});
    };
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i].key() < current[j].key())) {
            ended(previous[i++]);
        } else if (i == previous.size() || current[j].key() < previous[i].key()) {
            began(current[j++]);
        } else {
            const PairContact& was = previous[i++];
            const PairContact& now = current[j++];
            const bool sameColliders = was.loSerial == now.loSerial && was.hiSerial == now.hiSerial;
            if (sameColliders && was.trigger == now.trigger) {
                if (now.trigger && heard(now, kHearsTriggerStay))
                    stays.push_back({Event::Kind::TriggerStay, now.order, &now});
            } else {
                // A pair that turned from trigger to solid queues an exit, if heard, and a
                // collision enter. From solid to trigger it queues just the trigger enter, as
                // ended() ignores solid pairs. If a serial changed, the old pair gets no exit.
                if (sameColliders) ended(was);
                began(now);
            }
        }
    }
    // Only enters are put in the pairs' order; exits and stays go out in key order.
    std::stable_sort(enters.begin(), enters.end(), [](const Event& a, const Event& b) { return a.order < b.order; });
    // The swap exchanges buffers without moving elements, so the events' pair pointers still hold.
    // Exits now point into current, which must stay untouched until delivery ends.
    previous.swap(current);

    for (const std::vector<Event>* list : {&exits, &enters, &stays})
        for (const Event& ev : *list) {
            Deliver(ev, true);
            Deliver(ev, false);
        }
}

void PhysicsWorld::Impl::Deliver(const Event& ev, bool loSide) {
    const uint32_t self = loSide ? ev.pair->lo : ev.pair->hi;
    const uint32_t selfSerial = loSide ? ev.pair->loSerial : ev.pair->hiSerial;
    const uint32_t other = loSide ? ev.pair->hi : ev.pair->lo;
    const uint32_t otherSerial = loSide ? ev.pair->hiSerial : ev.pair->loSerial;
    auto stillThere = [&] { return Valid(self, selfSerial) && Valid(other, otherSerial); };
    // A callback for an earlier event, or for the lo side of this one, may have removed either
    // collider.
    if (!stillThere()) return;

    uint8_t bit = kHearsTriggerEnter;
    switch (ev.kind) {
        case Event::Kind::TriggerEnter:
            bit = kHearsTriggerEnter;
            break;
        case Event::Kind::TriggerStay:
            bit = kHearsTriggerStay;
            break;
        case Event::Kind::TriggerExit:
            bit = kHearsTriggerExit;
            break;
        case Event::Kind::CollisionEnter:
            bit = kHearsCollisionEnter;
            break;
    }
    SceneObject* targets[2] = {&entries[self].collider->object(), nullptr};
    // A collider on a child object also reports to its body's object. When both are the same
    // object it is listed once, so its components are not called twice.
    if (Rigidbody* body = entries[self].body; body && body->slot_ >= 0 && &body->object() != targets[0])
        targets[1] = &body->object();

    for (SceneObject* target : targets) {
        if (!target || !(target->contactEvents() & bit)) continue;  // nobody there would hear it
        // Callbacks may add components or take either collider out; look again before each call.
        for (size_t k = 0; k < target->components().size(); ++k) {
            if (!stillThere()) return;
            Component* c = target->components()[k].get();
            if (!c->isActiveAndEnabled()) continue;
            const ColliderEntry& me = entries[self];
            const ColliderEntry& them = entries[other];
            Collider& otherCollider = *them.collider;
            switch (ev.kind) {
                case Event::Kind::TriggerEnter:
                    c->OnTriggerEnter(otherCollider);
                    break;
                case Event::Kind::TriggerStay:
                    c->OnTriggerStay(otherCollider);
                    break;
                case Event::Kind::TriggerExit:
                    c->OnTriggerExit(otherCollider);
                    break;
                case Event::Kind::CollisionEnter: {
                    Collision hit;
                    hit.collider = &otherCollider;
                    hit.rigidbody = them.body && them.body->slot_ >= 0 ? them.body : nullptr;
                    hit.point = ev.pair->contact.point;
                    // The stored normal points from hi towards lo, so the hi side gets it negated:
                    // with lo resting on top of hi, lo receives (0, 1, 0) and hi (0, -1, 0).
                    hit.normal = loSide ? ev.pair->contact.normal : -ev.pair->contact.normal;
                    hit.relativeVelocity = me.velocity - them.velocity;
                    c->OnCollisionEnter(hit);
                    break;
                }
            }
        }
    }
}

}  // namespace engine
