/*
 * Moves agents over a baked navigation mesh with Detour's crowd and adds what that crowd lacks:
 * lasting ids, stop and resume, and a settled state for agents that have arrived or run up against
 * others that have. A slot per crowd agent records what was asked of it, and changes to that
 * record are turned into a Detour request in one place. Each Update steps the crowd first and then
 * judges arrival from the fresh positions. When the crowd could not be created there are no slots,
 * so every id is unknown and every new agent is refused.
 */
#include "detour_crowd.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "detour_mesh_impl.h"
#include "platform/core/log.h"

namespace navpeer {

using engine::Log;
using engine::LogLevel;
namespace {

// Close enough to count as arrived when the agent has no stopping distance of its own.
constexpr float kArriveDistance = 0.05f;
// How near two agents' rims must come to count as touching when one settles against the other.
constexpr float kTouchMargin = 0.05f;
// Within this many radii of its goal (past its stopping distance) an agent walks straight in.
constexpr float kFinalApproachRadii = 3.0f;

// Steering that every agent keeps; AgentFlags adds the parts that react to other agents.
constexpr unsigned char kSteeringFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

glm::vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

float Distance(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Only the sampling pattern depends on quality: Low uses 5 divisions, 2 rings and depth 1, Medium
// deepens that to 2, and High uses 7, 3 and 3. Off also gets a pattern, but AgentFlags then never
// sets the flag that would use it.
dtObstacleAvoidanceParams AvoidanceParams(DetourAvoidance quality) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = quality == DetourAvoidance::High ? 7 : 5;
    p.adaptiveRings = quality == DetourAvoidance::High ? 3 : 2;
    p.adaptiveDepth = quality == DetourAvoidance::Low ? 1 : (quality == DetourAvoidance::Medium ? 2 : 3);
    return p;
}

// NaN fails every comparison here. Infinity would pass the "at least zero" tests, hence the
// separate finite checks on speed, acceleration and stopping distance.
bool ValidParams(const DetourAgentParams& p, float maxRadius) {
    return p.radius > 0.0f && p.radius <= maxRadius && p.height > 0.0f && p.speed >= 0.0f && p.acceleration >= 0.0f &&
           p.stoppingDistance >= 0.0f && p.separationWeight >= 0.0f && std::isfinite(p.speed) &&
           std::isfinite(p.acceleration) && std::isfinite(p.stoppingDistance);
}

// True while Detour has yet to answer a move request, when the corners and the partial flag say
// nothing about the new goal.
bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING || targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

// Owns only the crowd. The filter lives inside that crowd, and the query belongs to the mesh, so
// neither is freed here.
struct DetourCrowd::Detour {
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;  // the mesh's, kept alive by mesh_
    const dtQueryFilter* filter = nullptr;

    ~Detour() { dtFreeCrowd(crowd); }
};

DetourCrowd::DetourCrowd(std::shared_ptr<DetourMesh> mesh, const DetourCrowdSettings& settings)
    : mesh_(std::move(mesh)), settings_(settings), detour_(std::make_unique<Detour>()) {
    assert(mesh_ && "DetourCrowd needs a baked mesh");
    assert(settings_.maxAgents >= 1 && settings_.maxAgentRadius > 0.0f);
    if (!mesh_) {
        Log::Error("DetourCrowd: no navigation mesh; every agent will be refused");
        return;
    }
    if (settings_.maxAgents < 1) settings_.maxAgents = 1;
    // Written as a negated comparison so that NaN is replaced by the default too.
    if (!(settings_.maxAgentRadius > 0.0f)) settings_.maxAgentRadius = DetourCrowdSettings{}.maxAgentRadius;
    // The grid radius sizes the crowd's neighbour grid and may not exceed the largest agent; the
    // fallback is capped for the same reason.
    if (!(settings_.gridAgentRadius > 0.0f) || settings_.gridAgentRadius > settings_.maxAgentRadius)
        settings_.gridAgentRadius = std::min(DetourCrowdSettings{}.gridAgentRadius, settings_.maxAgentRadius);

    DetourMesh::Impl& impl = mesh_->Internal();
    detour_->crowd = dtAllocCrowd();
    if (!detour_->crowd || !detour_->crowd->init(settings_.maxAgents, settings_.gridAgentRadius, impl.mesh)) {
        Log::Error("DetourCrowd: Detour crowd init failed for " + std::to_string(settings_.maxAgents) + " agents");
        // A null crowd is the one mark of failure that AddAgent and Update test, so the pointer is
        // cleared after the free.
        dtFreeCrowd(detour_->crowd);
        detour_->crowd = nullptr;
        return;
    }
    const dtObstacleAvoidanceParams avoidance = AvoidanceParams(settings_.avoidance);
    // Agent parameters start zeroed, so each agent uses avoidance set 0 and filter 0.
    // SetDestination and Warp search with that same filter, which keeps their polygons ones the
    // agents may walk on.
    detour_->crowd->setObstacleAvoidanceParams(0, &avoidance);
    detour_->query = impl.query;
    detour_->filter = detour_->crowd->getFilter(0);
    // Slot i always describes crowd agent i. The vector is sized once and never grows.
    slots_.resize(static_cast<size_t>(settings_.maxAgents));
}

DetourCrowd::~DetourCrowd() = default;

// Separation follows the avoiding switch alone, while obstacle avoidance also needs a quality
// other than Off.
unsigned char DetourCrowd::AgentFlags(bool avoiding) const {
    unsigned char flags = kSteeringFlags;
    if (avoiding) flags |= DT_CROWD_SEPARATION;
    if (avoiding && settings_.avoidance != DetourAvoidance::Off) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    return flags;
}

DetourCrowd::Slot* DetourCrowd::Find(DetourAgentId id) {
    return const_cast<Slot*>(static_cast<const DetourCrowd*>(this)->Find(id));
}

// Ids count from one, so index1 = 1 means slot 0. The generation must match as well: once an agent
// with generation 1 is removed, its slot moves on to 2 and the old id finds nothing, even after
// the slot is reused.
const DetourCrowd::Slot* DetourCrowd::Find(DetourAgentId id) const {
    if (id.IsNull() || id.index1 > slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index1 - 1];
    return slot.active && slot.generation == id.generation ? &slot : nullptr;
}

bool DetourCrowd::IsValid(DetourAgentId id) const {
    return Find(id) != nullptr;
}

// Returns a null id on any refusal: no crowd, parameters out of range, no mesh within the search
// extents, or a full crowd. The agent starts on the nearest mesh point, not at the exact position
// given.
DetourAgentId DetourCrowd::AddAgent(glm::vec3 position, const DetourAgentParams& params) {
    if (!detour_->crowd) return {};
    if (!ValidParams(params, settings_.maxAgentRadius)) {
        assert(!"DetourCrowd::AddAgent: agent parameters out of range");
        Log::Error("DetourCrowd: agent parameters out of range (radius must be in (0, maxAgentRadius])");
        return {};
    }
    const std::optional<glm::vec3> onMesh =
        Finite(position) ? mesh_->NearestPoint(position, settings_.searchHalfExtents) : std::nullopt;
    if (!onMesh) {
        Log::Warning("DetourCrowd: an agent was refused: it is not close enough to the navigation mesh");
        return {};
    }
    dtCrowdAgentParams p{};
    p.radius = params.radius;
    p.height = params.height;
    p.maxAcceleration = params.acceleration;
    p.maxSpeed = params.speed;
    // The query and optimisation settings are multiples of the radius: a radius of 0.5 and a
    // setting of 12 give a range of 6.
    p.collisionQueryRange = params.radius * settings_.collisionQueryRange;
    p.pathOptimizationRange = params.radius * settings_.pathOptimizationRange;
    p.separationWeight = params.separationWeight;
    p.updateFlags = AgentFlags(true);
    const int index = detour_->crowd->addAgent(&onMesh->x, &p);
    if (index < 0) {
        Log::Warning("DetourCrowd: full, " + std::to_string(slots_.size()) + " agents already walk");
        return {};
    }
    // The slot may hold a former agent's goal and flags, so all of it is reset except the
    // generation, which keeps that agent's old ids invalid.
    Slot& slot = slots_[static_cast<size_t>(index)];
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.active = true;
    slot.params = params;
    slot.avoiding = true;
    ++agentCount_;
    return {static_cast<std::uint32_t>(index) + 1, generation};
}

bool DetourCrowd::Remove(DetourAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    detour_->crowd->removeAgent(IndexOf(*slot));
    slot->active = false;
    if (++slot->generation == 0) slot->generation = 1;  // zero never names a live agent
    --agentCount_;
    return true;
}

// Turns the slot's flags into one Detour request, so callers must update the flags first. Standing
// still is a zero velocity request, which replaces the path target; the slot therefore keeps the
// destination and its polygon to ask again later.
void DetourCrowd::ApplyMoveRequest(Slot& slot) {
    const int index = IndexOf(slot);
    if (!slot.hasDestination) {
        detour_->crowd->resetMoveTarget(index);
    } else if (slot.stopped || slot.holding) {
        const float still[3] = {0.0f, 0.0f, 0.0f};
        detour_->crowd->requestMoveVelocity(index, still);
    } else {
        detour_->crowd->requestMoveTarget(index, static_cast<dtPolyRef>(slot.destinationRef), &slot.destination.x);
    }
}

// Snaps the point to the mesh and returns false, leaving the old goal in place, when no polygon
// lies within reach. A stopped agent remembers the new goal but stays put until Resume.
bool DetourCrowd::SetDestination(DetourAgentId id, glm::vec3 point) {
    Slot* slot = Find(id);
    if (!slot || !Finite(point)) return false;
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    detour_->query->findNearestPoly(&point.x, &settings_.searchHalfExtents.x, detour_->filter, &ref, &nearest.x);
    if (ref == 0) return false;
    slot->hasDestination = true;
    slot->destination = nearest;
    slot->destinationRef = ref;
    // Cleared before the request is made, or a settled agent would be told to stand still instead
    // of walking to its new goal.
    slot->holding = false;
    slot->arrived = false;
    ApplyMoveRequest(*slot);
    return true;
}

bool DetourCrowd::ClearDestination(DetourAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->hasDestination = false;
    slot->holding = false;
    slot->arrived = false;
    ApplyMoveRequest(*slot);
    return true;
}

bool DetourCrowd::Warp(DetourAgentId id, glm::vec3 point) {
    Slot* slot = Find(id);
    if (!slot || !Finite(point)) return false;
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    detour_->query->findNearestPoly(&point.x, &settings_.searchHalfExtents.x, detour_->filter, &ref, &nearest.x);
    if (ref == 0) return false;
    // The crowd has no teleport: reset the agent's corridor and motion in place, so its slot and id stay.
    dtCrowdAgent* agent = detour_->crowd->getEditableAgent(IndexOf(*slot));
    // The path restarts as the single polygon under the new point.
    agent->corridor.reset(ref, &nearest.x);
    agent->boundary.reset();
    agent->partial = false;
    agent->topologyOptTime = 0.0f;
    agent->targetReplanTime = 0.0f;
    // Neighbours and corners were computed at the old place. With no corners, PathRemaining falls
    // back to the straight line until the next update finds new ones.
    agent->nneis = 0;
    agent->ncorners = 0;
    agent->desiredSpeed = 0.0f;
    for (float* v : {agent->dvel, agent->nvel, agent->vel, agent->disp}) v[0] = v[1] = v[2] = 0.0f;
    dtVcopy(agent->npos, &nearest.x);
    // Puts the agent back to normal walking even if it had lost the mesh before.
    agent->state = DT_CROWDAGENT_STATE_WALKING;
    slot->holding = false;
    slot->arrived = false;
    // Resetting the corridor dropped the route, so any destination must be requested again from
    // here.
    ApplyMoveRequest(*slot);
    return true;
}

bool DetourCrowd::SetSpeed(DetourAgentId id, float speed) {
    Slot* slot = Find(id);
    if (!slot || !(speed >= 0.0f) || !std::isfinite(speed)) return false;
    slot->params.speed = speed;
    const int index = IndexOf(*slot);
    // updateAgentParameters overwrites the whole set, so the current values are copied and just
    // the speed is changed.
    dtCrowdAgentParams p = detour_->crowd->getAgent(index)->params;
    p.maxSpeed = speed;
    detour_->crowd->updateAgentParameters(index, &p);
    return true;
}

bool DetourCrowd::Stop(DetourAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->stopped = true;
    ApplyMoveRequest(*slot);
    return true;
}

// Clears only the stop. An agent that had settled before it was stopped is still holding, so it
// goes on standing.
bool DetourCrowd::Resume(DetourAgentId id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->stopped = false;
    ApplyMoveRequest(*slot);
    return true;
}

std::optional<glm::vec3> DetourCrowd::Position(DetourAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return std::nullopt;
    return ToVec(detour_->crowd->getAgent(IndexOf(*slot))->npos);
}

std::optional<glm::vec3> DetourCrowd::Velocity(DetourAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return std::nullopt;
    return ToVec(detour_->crowd->getAgent(IndexOf(*slot))->vel);
}

std::optional<glm::vec3> DetourCrowd::Destination(DetourAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot || !slot->hasDestination) return std::nullopt;
    return slot->destination;
}

// Length of the known way to the goal, or the straight line when there is no valid path to follow.
// With corners 3 and then 4 units apart the sum is 7, plus the straight line from the last corner
// if that corner is not the end of the path.
float DetourCrowd::PathRemaining(const Slot& slot) const {
    if (!slot.hasDestination) return 0.0f;
    const dtCrowdAgent* agent = detour_->crowd->getAgent(IndexOf(slot));
    glm::vec3 from = ToVec(agent->npos);
    if (slot.stopped || slot.holding || agent->targetState != DT_CROWDAGENT_TARGET_VALID || agent->ncorners == 0) {
        return Distance(from, slot.destination);
    }
    float total = 0.0f;
    for (int i = 0; i < agent->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&agent->cornerVerts[i * 3]);
        total += Distance(from, corner);
        from = corner;
    }
    // Corners only look a few steps ahead; the rest of the way is at least the straight line.
    if (!(agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END)) total += Distance(from, slot.destination);
    return total;
}

std::optional<float> DetourCrowd::RemainingDistance(DetourAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot) return std::nullopt;
    return PathRemaining(*slot);
}

// The recorded arrival is checked first, so small pushes after settling don't undo it. Otherwise a
// pending or partial path never counts, and the distance left must be within the stopping distance
// or 0.05, whichever is larger.
bool DetourCrowd::HasReachedDestination(DetourAgentId id) const {
    const Slot* slot = Find(id);
    if (!slot || !slot->hasDestination) return false;
    const dtCrowdAgent* agent = detour_->crowd->getAgent(IndexOf(*slot));
    if (slot->arrived) return true;
    if (IsPending(agent->targetState) || agent->partial) return false;
    return PathRemaining(*slot) <= std::max(slot->params.stoppingDistance, kArriveDistance);
}

bool DetourCrowd::IsStopped(DetourAgentId id) const {
    const Slot* slot = Find(id);
    return slot && slot->stopped;
}

// Settles or releases the agent. Arrival is kept only while holding, and the current position is
// noted so UpdateArrival can tell when the agent has been pushed away.
void DetourCrowd::Hold(Slot& slot, bool hold, bool arrived) {
    slot.holding = hold;
    slot.arrived = hold && arrived;
    slot.holdPoint = ToVec(detour_->crowd->getAgent(IndexOf(slot))->npos);
    ApplyMoveRequest(slot);
}

// Lets a crowd sharing a goal settle from the inside out instead of pushing for one spot. The
// neighbour must be holding, be in contact, have a destination within gatherRange of this one, and
// stand nearer to this agent's goal.
bool DetourCrowd::TouchesSettledNeighbour(const Slot& slot) const {
    const dtCrowdAgent* agent = detour_->crowd->getAgent(IndexOf(slot));
    const glm::vec3 here = ToVec(agent->npos);
    const float myWay = Distance(here, slot.destination);
    for (int j = 0; j < agent->nneis; ++j) {
        const int neighbour = agent->neis[j].idx;  // a slot of the crowd
        if (neighbour < 0 || static_cast<size_t>(neighbour) >= slots_.size()) continue;
        const Slot& other = slots_[static_cast<size_t>(neighbour)];
        if (!other.holding || !other.hasDestination) continue;
        const glm::vec3 there = ToVec(detour_->crowd->getAgent(IndexOf(other))->npos);
        // Two agents of radius 0.5 touch when their centres are within 1.05.
        const float touch = slot.params.radius + other.params.radius + kTouchMargin;
        if (Distance(here, there) > touch) continue;
        if (Distance(other.destination, slot.destination) > settings_.gatherRange) continue;
        // Without this test an agent could settle against one standing farther from the goal,
        // behind it.
        if (Distance(there, slot.destination) < myWay) return true;
    }
    return false;
}

// Settles a walking agent or releases a displaced one. Near the goal, avoidance goes off: with a
// stopping distance of 0.5 and a radius of 0.4, that is from 1.7 units inwards.
void DetourCrowd::UpdateArrival(Slot& slot) {
    if (!slot.hasDestination || slot.stopped) return;
    if (!slot.holding) {
        const dtCrowdAgent* agent = detour_->crowd->getAgent(IndexOf(slot));
        // A new request has no usable path yet, so judging arrival waits for a later update.
        if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) return;
        const float remaining = PathRemaining(slot);
        const bool arrived = !agent->partial && remaining <= std::max(slot.params.stoppingDistance, kArriveDistance);
        // Stopping against a neighbour holds the agent but does not record an arrival.
        if (arrived || TouchesSettledNeighbour(slot)) {
            Hold(slot, true, arrived);
            return;
        }
        // Avoidance samples too coarsely for the crawl of the last steps and makes agents dither there.
        SetAvoiding(slot, remaining > slot.params.stoppingDistance + slot.params.radius * kFinalApproachRadii);
        return;
    }
    // Shoved well away from where it settled: walk again rather than stand off forever.
    const glm::vec3 here = ToVec(detour_->crowd->getAgent(IndexOf(slot))->npos);
    // The limit is one body width, 0.8 for a radius of 0.4. Releasing it requests the stored
    // destination again.
    if (Distance(here, slot.holdPoint) > slot.params.radius * 2.0f) Hold(slot, false);
}

// UpdateArrival calls this for a walking agent on each update, so the parameters are rewritten
// only when the state changes.
void DetourCrowd::SetAvoiding(Slot& slot, bool avoiding) {
    if (slot.avoiding == avoiding) return;
    slot.avoiding = avoiding;
    const int index = IndexOf(slot);
    dtCrowdAgentParams p = detour_->crowd->getAgent(index)->params;
    p.updateFlags = AgentFlags(avoiding);
    detour_->crowd->updateAgentParameters(index, &p);
}

// A zero, negative or non-finite step does nothing. The crowd moves first because arrival reads
// the positions, corners and neighbours it has just computed. Slots are judged in index order, so
// an agent that settles can let a later one touching it settle in the same pass.
void DetourCrowd::Update(float dt) {
    if (!detour_->crowd || !(dt > 0.0f) || !std::isfinite(dt)) return;
    detour_->crowd->update(dt, nullptr);
    for (Slot& slot : slots_) {
        if (slot.active) UpdateArrival(slot);
    }
}

}  // namespace navpeer
