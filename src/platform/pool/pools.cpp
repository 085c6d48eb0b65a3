#include "platform/pool/pools.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

Pools& Pools::Get() {
    return Get(Engine::Current());
}

Pools& Pools::Get(Engine& engine) {
    if (Pools* p = engine.GetSystem<Pools>()) return *p;
    return engine.AddSystem<Pools>(engine);
}

Pools::Pool* Pools::Find(std::string_view pool) {
    auto it = pools_.find(pool);
    return it == pools_.end() ? nullptr : &it->second;
}

const Pools::Pool* Pools::Find(std::string_view pool) const {
    auto it = pools_.find(pool);
    return it == pools_.end() ? nullptr : &it->second;
}

void Pools::Create(std::string_view name, bool persistent) {
    if (Find(name)) return;
    Engine& e = engine_;
    SceneObject& holder = e.CreateObject("Pool_" + std::string(name));
    if (persistent) e.DontDestroyOnLoad(holder);
    Pool p;
    p.holder = ObjectRef(holder);
    p.persistent = persistent;
    pools_.emplace(std::string(name), std::move(p));
}

bool Pools::Exists(std::string_view pool) const {
    return Find(pool) != nullptr;
}

SceneObject* Pools::Spawn(std::string_view poolName, const Template& tmpl, const glm::vec3& position,
                          const glm::quat& rotation, SceneObject* parent) {
    Pool* pool = Find(poolName);
    if (!pool) {
        Log::Error("no pool named " + std::string(poolName));
        return nullptr;
    }
    Engine& e = engine_;
    if (auto it = pool->free.find(tmpl.path); it != pool->free.end()) {
        FreeList& free = it->second;
        while (!free.empty()) {
            Entry& entry = pool->entries[free.top()];
            free.pop();
            SceneObject* o = entry.object.get();
            if (entry.out || !o) continue;  // destroyed behind the pool's back
            entry.out = true;
            o->SetParent(parent ? parent : nullptr);
            o->SetPosition(position);
            o->SetRotation(rotation);
            o->SetActive(true);
            return o;
        }
    }
    // A new instance wakes with its transform already in place.
    e.BeginBuild();
    SceneObject* o = Templates::Instantiate(e, tmpl.path);
    if (o) {
        if (parent) o->SetParent(parent);
        o->SetPosition(position);
        o->SetRotation(rotation);
        pool->byObject[o->id()] = pool->entries.size();
        FreeList& free = pool->free.try_emplace(tmpl.path).first->second;
        pool->entries.push_back({ObjectRef(*o), &free, true});
    }
    e.EndBuild();
    return o;
}

void Pools::Despawn(std::string_view poolName, SceneObject* object) {
    if (!object) return;
    Pool* pool = Find(poolName);
    if (!pool) {
        Log::Error("no pool named " + std::string(poolName));
        return;
    }
    if (auto it = pool->byObject.find(object->id()); it != pool->byObject.end()) {
        Entry& entry = pool->entries[it->second];
        if (!entry.out) return;  // given back twice: nothing to do
        entry.out = false;
        const size_t index = it->second;
        object->SetActive(false);
        // A root waits where it is: moving it under the holder would cost a walk of the holder's
        // children at every spawn. Objects spawned under a parent, and those of a pool that
        // outlives its scene, go under the holder, so their parent's end is not theirs.
        if (object->parent() || pool->persistent) object->SetParent(pool->holder.get());
        // Free for reuse only once it is fully put away (OnDisable may spawn).
        pool->entries[index].free->push(index);
        return;
    }
    Log::Warning(object->name() + " does not belong to pool " + std::string(poolName));
}

bool Pools::IsSpawned(const SceneObject* object) const {
    if (!object) return false;
    for (auto& [name, pool] : pools_)
        if (auto it = pool.byObject.find(object->id()); it != pool.byObject.end()) return pool.entries[it->second].out;
    return false;
}

std::vector<SceneObject*> Pools::Spawned(std::string_view poolName) const {
    std::vector<SceneObject*> out;
    if (const Pool* pool = Find(poolName))
        for (const Entry& entry : pool->entries)
            if (entry.out)
                if (SceneObject* o = entry.object.get()) out.push_back(o);
    return out;
}

size_t Pools::SpawnedCount(std::string_view poolName) const {
    return Spawned(poolName).size();
}

void Pools::DespawnAll(std::string_view poolName) {
    for (SceneObject* o : Spawned(poolName)) Despawn(poolName, o);
}

void Pools::SceneUnloading(Engine&) {
    for (auto it = pools_.begin(); it != pools_.end();) {
        if (it->second.persistent)
            ++it;
        else
            it = pools_.erase(it);
    }
}

}  // namespace engine
