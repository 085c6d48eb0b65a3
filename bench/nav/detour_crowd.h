#pragma once
// The benchmark's peer: a general-purpose Detour crowd over one navigation mesh (paths, steering,
// separation and avoidance of each other), as the game used before its road crowd.
// Not thread-safe: drive it from the main thread, one Update per frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "detour_mesh.h"
#include "platform/nav/nav_crowd.h"

namespace navpeer {

// The same handle and agent settings as the road crowd's, so both are driven alike.
using DetourAgentId = engine::NavAgentId;
using DetourAgentParams = engine::NavAgentParams;

// How many velocities each agent tries per update to avoid its neighbours; higher is smoother and dearer.
enum class DetourAvoidance { Off, Low, Medium, High };

struct DetourCrowdSettings {
    int maxAgents = 512;          // [Limit: >= 1]
    float maxAgentRadius = 1.0f;  // largest radius an agent may have
    // The usual agent radius; it sizes the neighbour grid cells. Cells sized for the largest agent
    // hold so many others that the 32 looked at miss the ones actually touching [Limit: > 0, <= maxAgentRadius].
    float gridAgentRadius = 0.4f;
    glm::vec3 searchHalfExtents{2.0f, 2.0f, 2.0f};  // how far off the mesh a placement or destination may be
    DetourAvoidance avoidance = DetourAvoidance::Low;
    // Neighbours looked at and kept off, in agent radii. Detour reads at most 32 agents from the box
    // of this range, not the nearest 32, so a wide range makes packed crowds miss their real neighbours.
    float collisionQueryRange = 3.0f;
    // An agent that bumps into a settled one nearer its destination settles too, when their
    // destinations are this close; a crowd heading for one spot then comes to rest instead of shoving.
    float gatherRange = 8.0f;
    float pathOptimizationRange = 10.0f;  // path shortcuts looked for, in agent radii
};

class DetourCrowd {
public:
    explicit DetourCrowd(std::shared_ptr<DetourMesh> mesh, const DetourCrowdSettings& settings = {});
    ~DetourCrowd();
    DetourCrowd(const DetourCrowd&) = delete;
    DetourCrowd& operator=(const DetourCrowd&) = delete;

    // Places the agent at the nearest point of the mesh; null when the mesh is out of reach or the
    // crowd is full.
    DetourAgentId AddAgent(glm::vec3 position, const DetourAgentParams& params = {});
    bool Remove(DetourAgentId id);
    bool IsValid(DetourAgentId id) const;

    // Commands answer false for an invalid id or a point too far from the mesh, and change nothing.
    bool SetDestination(DetourAgentId id, glm::vec3 point);
    bool ClearDestination(DetourAgentId id);
    // Moves the agent at once, with no velocity; a destination it had is kept and replanned from there.
    bool Warp(DetourAgentId id, glm::vec3 point);
    bool SetSpeed(DetourAgentId id, float speed);
    bool Stop(DetourAgentId id);  // halts where it is and keeps its destination
    bool Resume(DetourAgentId id);

    std::optional<glm::vec3> Position(DetourAgentId id) const;
    std::optional<glm::vec3> Velocity(DetourAgentId id) const;
    std::optional<glm::vec3> Destination(DetourAgentId id) const;  // on the mesh; none when it has none
    // Along the path; straight-line while the path is pending or the agent is stopped. 0 without a destination.
    std::optional<float> RemainingDistance(DetourAgentId id) const;
    bool HasReachedDestination(DetourAgentId id) const;
    bool IsStopped(DetourAgentId id) const;

    // Steps every agent by dt seconds [Limit: > 0; others are ignored].
    void Update(float dt);

    int AgentCount() const { return agentCount_; }
    int MaxAgents() const { return static_cast<int>(slots_.size()); }

private:
    struct Detour;
    struct Slot {
        std::uint32_t generation = 1;
        bool active = false;
        DetourAgentParams params;
        bool hasDestination = false;
        glm::vec3 destination{0.0f};
        std::uint64_t destinationRef = 0;
        bool stopped = false;  // by Stop
        bool holding = false;  // arrived, or settled against the arrived, so it no longer steers
        glm::vec3 holdPoint{0.0f};
        bool arrived = false;  // holding because it reached its destination
        bool avoiding = true;  // steering around and away from neighbours; off for the last steps in
    };

    Slot* Find(DetourAgentId id);
    const Slot* Find(DetourAgentId id) const;
    int IndexOf(const Slot& slot) const { return static_cast<int>(&slot - slots_.data()); }
    void ApplyMoveRequest(Slot& slot);
    void UpdateArrival(Slot& slot);
    bool TouchesSettledNeighbour(const Slot& slot) const;
    void Hold(Slot& slot, bool hold, bool arrived = false);
    void SetAvoiding(Slot& slot, bool avoiding);
    unsigned char AgentFlags(bool avoiding) const;
    float PathRemaining(const Slot& slot) const;

    std::shared_ptr<DetourMesh> mesh_;
    DetourCrowdSettings settings_;
    std::unique_ptr<Detour> detour_;
    std::vector<Slot> slots_;
    int agentCount_ = 0;
};

}  // namespace navpeer
