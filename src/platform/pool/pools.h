#pragma once
// Named object pools. Spawn takes a template's instance (reused when one was given back, built
// otherwise) at a position and rotation, optionally under a parent; Despawn deactivates it and
// keeps it for the next Spawn. Nothing is freed during play: a scene's pools and their objects go
// with the scene. Spawn and Despawn cost what the object's own tree has, never what the pool or
// the scene has.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/pool/templates.h"

namespace engine {

class Pools : public System {
public:
    // The pools of the running engine, or of `engine` (added on first use).
    static Pools& Get();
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
    // Entries given back, lowest (oldest) first, so reuse follows creation order.
    using FreeList = std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>>;
    struct Entry {
        ObjectRef object;
        FreeList* free = nullptr;  // its template's list, so a despawn looks up no string
        bool out = false;
    };
    struct Pool {
        ObjectRef holder;  // parent of the objects given back
        bool persistent = false;
        std::vector<Entry> entries;
        // Indexes, so a busy fight's spawns and despawns do not walk every entry.
        std::unordered_map<ObjectId, size_t> byObject;
        std::map<std::string, FreeList, std::less<>> free;  // nodes stay put: entries point at them
    };
    Pool* Find(std::string_view pool);
    const Pool* Find(std::string_view pool) const;

    std::map<std::string, Pool, std::less<>> pools_;
};

}  // namespace engine
