#pragma once
// Navigation agents walking a crowd over one navigation mesh: paths, steering, separation and
// avoidance of each other. Not thread-safe: drive it from the main thread, one Update per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/nav_mesh.h"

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
    float stoppingDistance = 0.0f;  // the agent halts this far short of its destination
    // Sideways push away from neighbours, added to its walk [Limit: >= 0] [Units: world/s]
    float separationWeight = 0.5f;
};

// How many velocities each agent tries per update to avoid its neighbours; higher is smoother and dearer.
enum class NavAvoidanceQuality { Off, Low, Medium, High };

struct NavCrowdSettings {
    int maxAgents = 512;                              // [Limit: >= 1]
    float maxAgentRadius = 1.0f;  // largest radius an agent may have
    // The usual agent radius; it sizes the neighbour grid cells. Cells sized for the largest agent
    // hold so many others that the 32 looked at miss the ones actually touching [Limit: > 0, <= maxAgentRadius].
    float gridAgentRadius = 0.4f;
    glm::vec3 searchHalfExtents{2.0f, 2.0f, 2.0f};    // how far off the mesh a placement or destination may be
    NavAvoidanceQuality avoidance = NavAvoidanceQuality::Low;
    // Neighbours looked at and kept off, in agent radii. Detour reads at most 32 agents from the box
    // of this range, not the nearest 32, so a wide range makes packed crowds miss their real neighbours.
    float collisionQueryRange = 3.0f;
    // An agent that bumps into a settled one nearer its destination settles too, when their
    // destinations are this close; a crowd heading for one spot then comes to rest instead of shoving.
    float gatherRange = 8.0f;
    float pathOptimizationRange = 10.0f;  // path shortcuts looked for, in agent radii
};

class NavCrowd {
public:
    explicit NavCrowd(std::shared_ptr<NavMesh> mesh, const NavCrowdSettings& settings = {});
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places the agent at the nearest point of the mesh; null when the mesh is out of reach or the
    // crowd is full.
    NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params = {});
    bool Remove(NavAgentId id);
    bool IsValid(NavAgentId id) const;

    // Commands answer false for an invalid id or a point too far from the mesh, and change nothing.
    bool SetDestination(NavAgentId id, glm::vec3 point);
    bool ClearDestination(NavAgentId id);
    // Moves the agent at once, with no velocity; a destination it had is kept and replanned from there.
    bool Warp(NavAgentId id, glm::vec3 point);
    bool SetSpeed(NavAgentId id, float speed);
    bool Stop(NavAgentId id);  // halts where it is and keeps its destination
    bool Resume(NavAgentId id);

    std::optional<glm::vec3> Position(NavAgentId id) const;
    std::optional<glm::vec3> Velocity(NavAgentId id) const;
    std::optional<glm::vec3> Destination(NavAgentId id) const;  // on the mesh; none when it has none
    // Along the path; straight-line while the path is pending or the agent is stopped. 0 without a destination.
    std::optional<float> RemainingDistance(NavAgentId id) const;
    bool HasReachedDestination(NavAgentId id) const;
    bool IsStopped(NavAgentId id) const;

    // Steps every agent by dt seconds [Limit: > 0; others are ignored].
    void Update(float dt);

    int AgentCount() const { return agentCount_; }
    int MaxAgents() const { return static_cast<int>(slots_.size()); }

private:
    struct Detour;
    struct Slot {
        std::uint32_t generation = 1;
        bool active = false;
        NavAgentParams params;
        bool hasDestination = false;
        glm::vec3 destination{0.0f};
        std::uint64_t destinationRef = 0;
        bool stopped = false;  // by Stop
        bool holding = false;  // arrived, or settled against the arrived, so it no longer steers
        glm::vec3 holdPoint{0.0f};
        bool arrived = false;   // holding because it reached its destination
        bool avoiding = true;   // steering around and away from neighbours; off for the last steps in
    };

    Slot* Find(NavAgentId id);
    const Slot* Find(NavAgentId id) const;
    int IndexOf(const Slot& slot) const { return static_cast<int>(&slot - slots_.data()); }
    void ApplyMoveRequest(Slot& slot);
    void UpdateArrival(Slot& slot);
    bool TouchesSettledNeighbour(const Slot& slot) const;
    void Hold(Slot& slot, bool hold, bool arrived = false);
    void SetAvoiding(Slot& slot, bool avoiding);
    unsigned char AgentFlags(bool avoiding) const;
    float PathRemaining(const Slot& slot) const;

    std::shared_ptr<NavMesh> mesh_;
    NavCrowdSettings settings_;
    std::unique_ptr<Detour> detour_;
    std::vector<Slot> slots_;
    int agentCount_ = 0;
};

}  // namespace engine
