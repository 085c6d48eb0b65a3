#pragma once
// A crowd made for the road: every agent heads for a line across the road (the z of its
// destination) along a flow field baked once per line over the walkable grid, leaning toward its
// own point on the line while the way is open. Agents keep off each other through a spatial hash.
// One that reaches the line stands where it reached it; those behind press forward, slide into a
// free place when one opens, and rest at no cost while boxed in.
// Not thread-safe: drive it from the main thread, one Update per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/nav/nav_grid.h"

namespace engine {

// Generational handle to an agent: slot + 1 and the slot's generation. Zero is null; an id kept
// after its agent was removed answers invalid, even once the slot holds a new agent.
struct NavAgentId {
    std::uint32_t index1 = 0;
    std::uint32_t generation = 0;

    bool IsNull() const { return index1 == 0; }
    friend bool operator==(NavAgentId, NavAgentId) = default;
};

// Taken by value when an agent is added.
struct NavAgentParams {
    float radius = 0.4f;            // [Limit: > 0, <= the crowd's maxAgentRadius] [Units: world]
    float height = 1.8f;            // [Limit: > 0]
    float speed = 3.5f;             // top speed [Limit: >= 0] [Units: world/s]
    float acceleration = 8.0f;      // [Limit: >= 0] [Units: world/s^2]
    float stoppingDistance = 0.0f;  // the agent halts this far short of its line
    // Sideways push away from walking neighbours it is about to touch [Limit: >= 0] [Units: world/s per unit]
    float separationWeight = 0.5f;
};

struct NavCrowdSettings {
    float maxAgentRadius = 1.0f;                    // largest radius an agent may have
    glm::vec3 searchHalfExtents{2.0f, 2.0f, 2.0f};  // how far off the ground a placement or destination may be
    // Destination lines (their z) whose flow fields are baked with the crowd rather than on first use.
    std::vector<float> lines;
};

// What a step left of one agent, in one look-up.
struct NavAgentState {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    bool arrived = false;   // standing on its line (or at its destination)
    bool pressing = false;  // walking but held back by others in front of it
};

class NavCrowd {
public:
    // The crowd grows as agents join: it holds as many as are added.
    explicit NavCrowd(std::shared_ptr<const NavGrid> grid, const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places the agent at the nearest walkable point; null when the ground is out of reach or the
    // parameters are out of range.
    NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params = {});
    bool Remove(NavAgentId id);
    bool IsValid(NavAgentId id) const { return Find(id) != nullptr; }

    // Commands answer false for an invalid id or a point too far from the ground, and change nothing.
    // The agent walks to the line across the road through the point, aiming for the point while the
    // way is open; a point where the agent already stands makes it stand there.
    bool SetDestination(NavAgentId id, glm::vec3 point);
    bool ClearDestination(NavAgentId id);
    // Moves the agent at once, with no velocity; a destination it had is kept and walked to from there.
    bool Warp(NavAgentId id, glm::vec3 point);
    bool SetSpeed(NavAgentId id, float speed);
    bool Stop(NavAgentId id);  // halts where it is and keeps its destination
    bool Resume(NavAgentId id);

    std::optional<glm::vec3> Position(NavAgentId id) const;
    std::optional<glm::vec3> Velocity(NavAgentId id) const;
    std::optional<glm::vec3> Destination(NavAgentId id) const;  // on the ground; none when it has none
    // Along the flow field to the line (or straight to the point it stands at). 0 without a destination.
    std::optional<float> RemainingDistance(NavAgentId id) const;
    std::optional<NavAgentState> State(NavAgentId id) const;
    bool HasReachedDestination(NavAgentId id) const;
    bool IsStopped(NavAgentId id) const;
    // Walking to its line but held back by the agents in front: a zombie waiting behind the front row.
    bool IsPressing(NavAgentId id) const;

    // Steps every agent by dt seconds [Limit: > 0; others are ignored].
    void Update(float dt);

    // Bakes the flow field of a line now, so the first agent sent there does not pay for it.
    bool PrepareLine(float z);

    int AgentCount() const { return agentCount_; }
    int AwakeCount() const;  // agents that moved or may move in the next step
    const NavGrid& Grid() const { return *grid_; }

private:
    struct Field;
    // Two cache lines: the first is all that the pass over every agent reads, and with the second
    // all that a step reads of one that moves.
    struct alignas(64) Agent {
        glm::vec2 position{0.0f};
        float radius = 0.4f;
        float speed = 0.0f;
        float separationWeight = 0.0f;
        bool active = false;
        bool arrived = false;
        bool stopped = false;
        bool asleep = false;
        bool pressing = false;
        bool seeking = false;  // heading for a free place beside the ones holding it back
        bool hasDestination = false;
        bool missedPlace = false;  // its last sidestep did not reach the place it went for
        std::int8_t side = 0;      // which side of the line it walks from: +1 above, -1 below
        std::int16_t field = -1;   // index in fields_; -1: standing at its point, or no destination
        glm::vec2 velocity{0.0f};
        glm::vec2 stepStart{0.0f};
        glm::vec2 desired{0.0f};  // velocity the agent wanted this step
        float acceleration = 0.0f;
        float lineZ = 0.0f;  // the z of its line

        float aimX = 0.0f;  // where on the line it heads while the way is open
        float blockedTime = 0.0f;
        float stillTime = 0.0f;
        float stoppingDistance = 0.0f;
        float y = 0.0f;
        float lookAfter = 0.0f;  // crowd time before which it does not look for a place again
        float seekTime = 0.0f;   // left to reach the place
        glm::vec2 place{0.0f};
        std::uint32_t movedTick = 0;  // the last step it moved enough to wake those resting against it
        std::uint32_t generation = 1;
        float height = 1.8f;
        glm::vec3 destination{0.0f};
    };
    static_assert(sizeof(Agent) == 128);
    // What the hash needs of an agent, gathered in the one pass over all of them that starts a step.
    struct Spot {
        glm::vec2 position;
        float radius;
        float separationWeight;
        std::uint32_t bucket;  // kNoBucket when inactive
        std::uint32_t flags;   // kSpotMoves, kSpotSoft, kSpotResting
    };
    // One agent in the spatial hash: the step works on these, in bucket order, so that
    // neighbours sit side by side in memory however the slots were handed out.
    struct Body {
        glm::vec2 position;
        float radius;
        std::uint32_t flags;  // kSoft, kResting
    };
    // What a moving body needs beyond its Body during the step; the first moverCount_ bodies move,
    // each with the Mover of the same index.
    struct Mover {
        std::uint32_t slot;
        float separationWeight;
        glm::vec2 push;  // sideways push away from neighbours
        glm::vec2 stepStart;
        glm::vec2 walked;  // its own step, before the separation shoved it
        bool freeStep;     // it moved on of its own accord, and so may wake those it left
        bool resting;      // it went to rest at the end of the step
    };
    // Where a mover may go this step, read by every push the separation gives it.
    struct Limits {
        glm::vec2 lo, hi;   // open flat ground around where it stood: a move inside needs no wall test
        float zLow, zHigh;  // its line, which it never crosses
    };
    static constexpr std::uint32_t kSoft = 1u;     // walking freely, so nudged aside by those it nears
    static constexpr std::uint32_t kResting = 2u;  // a body that does not move because it rests
    static constexpr std::uint32_t kNoBucket = 0xffffffffu;
    static constexpr std::uint32_t kSpotMoves = 1u;
    static constexpr std::uint32_t kSpotSoft = 2u;
    static constexpr std::uint32_t kSpotResting = 4u;

    Agent* Find(NavAgentId id);
    const Agent* Find(NavAgentId id) const;
    bool Moves(const Agent& a) const { return a.active && !a.arrived && !a.stopped && !a.asleep; }
    void Wake(Agent& a);
    std::uint32_t SpotFlags(const Agent& a) const;
    bool WakeAround(glm::vec2 point);
    std::int32_t FieldFor(float z);
    void Release(Agent& a);
    void Aim(Agent& a);
    // The grid cell under a point: cell is -1 where the ground is not walkable.
    struct Ground {
        int column, row, cell;
    };
    Ground GroundAt(glm::vec2 p) const;
    float Remaining(const Agent& a) const;
    float Remaining(const Agent& a, Ground ground) const;
    glm::vec2 Steer(const Agent& a, glm::vec2 push, Ground ground) const;
    glm::vec2 Confine(glm::vec2 from, glm::vec2 to) const;
    void Enclose(const Agent& a, Limits& m, Ground ground) const;
    glm::vec2 Shift(const Limits& m, glm::vec2 from, glm::vec2 to) const;
    void BuildHash(float dt);
    void ListMovers();
    void CollectPairs();
    void Separate();
    void Settle(Agent& a, float dt);
    bool FreePlace(const Agent& a, glm::vec2& place) const;
    bool IsFree(std::uint32_t self, glm::vec2 p, float radius) const;

    std::shared_ptr<const NavGrid> grid_;
    NavCrowdSettings settings_;
    std::vector<Agent> agents_;
    std::vector<std::uint32_t> free_;  // removed slots, reused last-in first-out
    std::vector<std::unique_ptr<Field>> fields_;
    // Per grid cell: how many cells all round are open ground at one height (0 at an edge).
    std::vector<std::uint8_t> clearance_;
    int agentCount_ = 0;
    std::uint64_t fieldClock_ = 0;
    std::uint32_t tick_ = 0;
    float clock_ = 0.0f;                 // seconds stepped
    std::vector<glm::vec2> wakePoints_;  // where an agent left, so that those resting around it look again

    // Spatial hash, rebuilt each step anything moves: every active agent, sorted by bucket.
    float bucketSize_ = 1.0f;
    float inverseBucket_ = 1.0f;
    int bucketColumns_ = 0;
    int bucketRows_ = 0;
    std::vector<std::uint32_t> bucketStart_;  // the movers' buckets, then from stillBuckets_ the others'
    std::uint32_t stillBuckets_ = 0;
    std::uint32_t moverCount_ = 0;
    std::vector<Spot> spots_;  // per slot
    std::vector<Body> bodies_;
    std::vector<std::uint32_t> bodySlot_;
    std::vector<Mover> movers_;
    std::vector<Limits> limits_;  // one per mover
    struct Pair {
        std::uint32_t a, b;  // bodies; a moves
    };
    std::vector<Pair> pairs_;
    float pairMargin_ = 0.0f;
};

}  // namespace engine
