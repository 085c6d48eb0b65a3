#pragma once
// Navigation agents for the battle: a component that walks its object over the level's walkable
// ground, and the system that steps the road crowd once per frame and moves the objects.
//
// An object moved by code (a spawner placing a zombie) is warped to its new place at the next
// crowd step, keeping its destination. A command given before the agent could join the crowd
// (no ground baked yet, object off the ground) is kept and applied once it joins; an object the
// crowd refused asks again only once it has been moved or a new level is baked.
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/system.h"
#include "platform/nav/nav_crowd.h"

namespace battle {

class ZombieAgent;

class ZombieCrowd : public engine::System {
public:
    // The crowd of `e` (added on first use).
    static ZombieCrowd& Get(engine::Engine& e);

    // Bakes the level's walkable area (and the fields of settings.lines); agents already placed
    // join it at the next step.
    bool Bake(const engine::NavGeometry& geometry, const engine::NavCrowdSettings& settings = {});
    void Clear();
    engine::NavCrowd* crowd() { return crowd_.get(); }

    void AfterUpdate(engine::Engine& e, float dt) override;
    void SceneUnloading(engine::Engine& e) override;

private:
    friend class ZombieAgent;
    void Join(ZombieAgent& agent);
    void Leave(ZombieAgent& agent);

    std::shared_ptr<const engine::NavGrid> grid_;
    std::unique_ptr<engine::NavCrowd> crowd_;
    std::vector<ZombieAgent*> agents_;  // enabled agents, each knowing its index
};

class ZombieAgent : public engine::Component {
public:
    engine::NavAgentParams params;  // radius, height, acceleration; speed through SetSpeed

    void SetSpeed(float speed);
    void SetDestination(const glm::vec3& point);
    void Warp(const glm::vec3& point);
    bool HasAgent() const { return !id_.IsNull(); }
    // Walking to the line but held back by the zombies in front: waiting for a free place.
    bool pressing() const { return pressing_; }
    std::optional<glm::vec3> destination() const { return destination_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ZombieCrowd;
    // Joins the crowd when it can, moves the agent where code put the object, applies commands.
    void Prepare(engine::NavCrowd& crowd);
    void Follow(engine::NavCrowd& crowd);

    engine::NavAgentId id_;
    int index_ = -1;  // in the crowd system's list
    glm::vec3 lastPlaced_{0.0f};
    std::optional<glm::vec3> destination_;
    bool destinationDirty_ = false;
    std::optional<glm::vec3> warpTo_;
    std::optional<glm::vec3> refusedAt_;  // where the crowd last refused it; no retry until it moves
    bool pressing_ = false;
};

}  // namespace battle
