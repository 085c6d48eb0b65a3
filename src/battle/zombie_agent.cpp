/*
 * Keeps scene objects and crowd agents in step. ZombieCrowd lists the enabled agents and, after
 * each update, lets them pass on moves and commands, steps the crowd once, then writes the results
 * back to the objects. Speed and destination are also stored in the component, so they survive a
 * missing or rebuilt crowd. lastPlaced_ is the link between the two sides: an object found
 * elsewhere was moved by other code.
 */
#include "battle/zombie_agent.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/nav/nav_grid.h"

namespace battle {

namespace {
// A move by code smaller than this is the crowd's own rounding, not a placement.
constexpr float kPlacedEpsilon = 1e-4f;
}  // namespace

ZombieCrowd& ZombieCrowd::Get(engine::Engine& e) {
    if (auto* s = e.GetSystem<ZombieCrowd>()) return *s;
    return e.AddSystem<ZombieCrowd>();
}

// The old crowd is dropped first, so a failed bake leaves none at all and AfterUpdate does nothing
// until a later bake succeeds.
bool ZombieCrowd::Bake(const engine::NavGeometry& geometry, const engine::NavCrowdSettings& settings) {
    Clear();
    engine::NavBakeSettings bake;
    bake.agentRadius = 0.4f;
    engine::NavBakeResult result = engine::NavGrid::Bake(geometry, bake);
    if (!result) {
        engine::Log::Error("Navigation bake failed: " + result.error);
        return false;
    }
    grid_ = result.grid;
    crowd_ = std::make_unique<engine::NavCrowd>(grid_, settings);
    return true;
}

void ZombieCrowd::Clear() {
    // Agents stay listed and rejoin the next crowd; their ids belong to the old one.
    for (ZombieAgent* a : agents_) {
        a->id_ = {};
        a->refusedAt_.reset();
        a->pressing_ = false;
        // A known destination is marked for sending again, as the next crowd will not have it.
        a->destinationDirty_ = a->destination_.has_value();
    }
    crowd_.reset();
    grid_.reset();
}

void ZombieCrowd::Join(ZombieAgent& agent) {
    // An index of 0 or more means already listed; a second entry would break the swap in Leave.
    if (agent.index_ >= 0) return;
    agent.index_ = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
}

void ZombieCrowd::Leave(ZombieAgent& agent) {
    if (crowd_ && !agent.id_.IsNull()) crowd_->Remove(agent.id_);
    agent.id_ = {};
    const int i = agent.index_;
    // Covers an agent that is no longer listed, such as one disabled after SceneUnloading emptied
    // the list.
    if (i < 0 || i >= static_cast<int>(agents_.size()) || agents_[static_cast<size_t>(i)] != &agent) {
        agent.index_ = -1;
        return;
    }
    // Swap-remove keeps leaving O(1) for a pool of many zombies.
    agents_[static_cast<size_t>(i)] = agents_.back();
    // With A, B, C listed and A leaving, C moves to slot 0 and must learn its new index. When the
    // last agent leaves it is swapped with itself, so its index is reset only afterwards.
    agents_[static_cast<size_t>(i)]->index_ = i;
    agents_.pop_back();
    agent.index_ = -1;
}

void ZombieCrowd::AfterUpdate(engine::Engine&, float dt) {
    if (!crowd_ || dt <= 0.0f) return;
    // All agents are prepared before the single step, so the crowd moves with everyone's latest
    // position and destination.
    for (ZombieAgent* a : agents_) a->Prepare(*crowd_);
    crowd_->Update(dt);
    for (ZombieAgent* a : agents_) a->Follow(*crowd_);
}

// The list holds plain pointers, so it is emptied before the scene's components go. The reset
// index makes a later Leave harmless.
void ZombieCrowd::SceneUnloading(engine::Engine&) {
    for (ZombieAgent* a : agents_) {
        a->id_ = {};
        a->index_ = -1;
    }
    agents_.clear();
    crowd_.reset();
    grid_.reset();
}

void ZombieAgent::SetSpeed(float speed) {
    // Negative speeds become 0. The stored value is also what the agent joins with later.
    params.speed = std::max(0.0f, speed);
    if (ZombieCrowd* c = engine().GetSystem<ZombieCrowd>(); c && c->crowd() && HasAgent())
        c->crowd()->SetSpeed(id_, params.speed);
}

void ZombieAgent::SetDestination(const glm::vec3& point) {
    destination_ = point;
    destinationDirty_ = true;
    if (ZombieCrowd* c = engine().GetSystem<ZombieCrowd>(); c && c->crowd() && HasAgent()) {
        c->crowd()->SetDestination(id_, point);
        destinationDirty_ = false;
    }
}

void ZombieAgent::Warp(const glm::vec3& point) {
    ZombieCrowd* c = engine().GetSystem<ZombieCrowd>();
    if (c && c->crowd() && HasAgent() && c->crowd()->Warp(id_, point)) {
        // The crowd may settle the agent somewhere other than the requested point. Recording the
        // actual place keeps Prepare from taking it for another move.
        const glm::vec3 placed = c->crowd()->Position(id_).value_or(point);
        object().SetPosition(placed);
        lastPlaced_ = placed;
        warpTo_.reset();
        return;
    }
    object().SetPosition(point);
    // Without an agent, or after a refusal, the object moves at once and the point waits for the
    // next Prepare.
    warpTo_ = point;
}

void ZombieAgent::OnEnable() {
    ZombieCrowd::Get(engine()).Join(*this);
}

// destination_ is kept, so an agent enabled again heads for its last destination until given
// another.
void ZombieAgent::OnDisable() {
    if (ZombieCrowd* c = engine().GetSystem<ZombieCrowd>()) c->Leave(*this);
    id_ = {};
    warpTo_.reset();
    refusedAt_.reset();
    pressing_ = false;
}

void ZombieAgent::Prepare(engine::NavCrowd& crowd) {
    const glm::vec3 here = object().position();
    if (id_.IsNull() || !crowd.IsValid(id_)) {
        const glm::vec3 at = warpTo_.value_or(here);
        // The comparison is exact: any change of place, however small, allows a new attempt.
        if (refusedAt_ && *refusedAt_ == at) return;  // still where it was refused
        id_ = crowd.AddAgent(at, params);
        if (id_.IsNull()) {
            refusedAt_ = at;
            return;
        }
        refusedAt_.reset();
        warpTo_.reset();
        lastPlaced_ = crowd.Position(id_).value_or(here);
        destinationDirty_ = destination_.has_value();
    } else if (warpTo_ || glm::distance(here, lastPlaced_) > kPlacedEpsilon) {
        const glm::vec3 to = warpTo_.value_or(here);
        // If the crowd refuses, the agent stays put and Follow moves the object back to it.
        if (crowd.Warp(id_, to)) lastPlaced_ = crowd.Position(id_).value_or(to);
        warpTo_.reset();
    }
    // Applied once: a destination the crowd refuses stays refused rather than asked again every step.
    if (destinationDirty_ && destination_) crowd.SetDestination(id_, *destination_);
    destinationDirty_ = false;
}

void ZombieAgent::Follow(engine::NavCrowd& crowd) {
    if (id_.IsNull()) return;
    const std::optional<engine::NavAgentState> state = crowd.State(id_);
    if (!state) return;
    pressing_ = state->pressing;
    // Recorded before the early return below, so the next Prepare compares against the crowd's
    // latest position.
    lastPlaced_ = state->position;
    // A zombie standing in the rows is left alone: its object does not change.
    if (state->position == object().position()) return;
    object().SetPosition(state->position);
    // Walkers face where they go; a standing zombie keeps the facing its controller gave it.
    const glm::vec3 flat{state->velocity.x, 0.0f, state->velocity.z};
    // The squared length is compared, so the threshold is a speed of 0.1; it also keeps a zero
    // vector out of normalize.
    if (glm::dot(flat, flat) > 0.01f) object().SetRotation(engine::LookRotation(glm::normalize(flat)));
}

}  // namespace battle
