#pragma once
// Named object pools. Spawn takes a template's instance (reused when one was given back, built
// otherwise) at a position and rotation, optionally under a parent; Despawn deactivates it and
// keeps it for the next Spawn. Nothing is freed during play: a scene's pools and their objects go
// with the scene. Spawn and Despawn cost what the object's own tree has, never what the pool or
// the scene has.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/pool/templates.h"

namespace engine {

class Pools : public System {
public:
    // The pools of `engine` (added on first use).
    static Pools& Get(Engine& engine);
    explicit Pools(Engine& engine) : engine_(engine) {}

    void Create(std::string_view pool, bool persistent = false);
    bool Exists(std::string_view pool) const;

    SceneObject* Spawn(std::string_view pool, const Template& tmpl, const glm::vec3& position,
                       const glm::quat& rotation = glm::quat(1, 0, 0, 0), SceneObject* parent = nullptr);
    void Despawn(std::string_view pool, SceneObject* object);
    bool IsSpawned(const SceneObject* object) const;
    // Every object of the pool that is out (spawned), in spawn order.
    std::vector<SceneObject*> Spawned(std::string_view pool) const;
    size_t SpawnedCount(std::string_view pool) const;
    void DespawnAll(std::string_view pool);

    void SceneUnloading(Engine& engine) override;

private:
    Engine& engine_;  // systems live as long as their engine
    // The entries of one template given back, as a bit each; the lowest (oldest) is taken first,
    // so reuse follows creation order.
    struct FreeList {
        std::string path;
        std::vector<uint64_t> bits;  // by entry index
        size_t low = 0;              // no word before this one has a bit set
        void Push(size_t entry);
        bool Pop(size_t& entry);
    };
    struct Entry {
        ObjectRef object;
        FreeList* free = nullptr;  // its template's list, so a despawn looks up no string
        bool out = false;
    };
    struct Pool {
        std::string name;
        ObjectRef holder;  // parent of the objects given back
        bool persistent = false;
        std::vector<Entry> entries;
        std::vector<std::unique_ptr<FreeList>> free;  // by template; they stay put: entries point at them
        FreeList* FreeListOf(std::string_view path);
    };
    // Which pool and entry an object is, by its slot, so despawning asks no map; stale once the
    // slot's serial moved on.
    struct Membership {
        uint32_t serial = 0;
        uint32_t entry = 0;
        Pool* pool = nullptr;
    };
    Pool* Find(std::string_view pool);
    const Pool* Find(std::string_view pool) const;
    const Membership* MembershipOf(const SceneObject* object) const;

    std::vector<std::unique_ptr<Pool>> pools_;  // a handful, looked through by name
    std::vector<Membership> members_;           // by object slot
};

}  // namespace engine
