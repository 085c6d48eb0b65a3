#include "platform/pool/pools.h"

#include <bit>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

namespace {
// Names and paths told apart by length and last letter first: template paths share their start.
bool SameName(const std::string& a, std::string_view b) {
    return a.size() == b.size() &&
           (a.empty() || (a.back() == b.back() && std::memcmp(a.data(), b.data(), a.size()) == 0));
}
}  // namespace

Pools& Pools::Get(Engine& engine) {
    if (Pools* p = engine.GetSystem<Pools>()) return *p;
    return engine.AddSystem<Pools>(engine);
}

// Entry 70 lands in word 1 as bit 6. Lowering low is what lets Pop find an entry that lies before
// the words it has already passed.
void Pools::FreeList::Push(size_t entry) {
    const size_t word = entry / 64;
    if (word >= bits.size()) bits.resize(word + 1, 0);
    bits[word] |= uint64_t{1} << (entry % 64);
    low = std::min(low, word);
}

bool Pools::FreeList::Pop(size_t& entry) {
    while (low < bits.size() && bits[low] == 0) ++low;
    if (low == bits.size()) return false;
    uint64_t& w = bits[low];
    const int bit = std::countr_zero(w);
    // Clears the lowest set bit, the one just read: binary 1100 gives bit 2 and leaves 1000.
    w &= w - 1;
    entry = low * 64 + static_cast<size_t>(bit);
    return true;
}

Pools::FreeList* Pools::Pool::FreeListOf(std::string_view path) {
    for (auto& f : free)
        if (SameName(f->path, path)) return f.get();
    return nullptr;
}

Pools::Pool* Pools::Find(std::string_view pool) {
    for (auto& p : pools_)
        if (SameName(p->name, pool)) return p.get();
    return nullptr;
}

const Pools::Pool* Pools::Find(std::string_view pool) const {
    for (auto& p : pools_)
        if (SameName(p->name, pool)) return p.get();
    return nullptr;
}

// The serial check keeps a new object that took over a destroyed one's slot from passing as a pool
// member.
const Pools::Membership* Pools::MembershipOf(const SceneObject* object) const {
    const ObjectId id = object->id();
    if (id.index >= members_.size()) return nullptr;
    const Membership& m = members_[id.index];
    return m.pool && m.serial == id.serial ? &m : nullptr;
}

void Pools::Create(std::string_view name, bool persistent) {
    // A second Create with the same name changes nothing, not even the persistent flag.
    if (Find(name)) return;
    Engine& e = engine_;
    SceneObject& holder = e.CreateObject("Pool_" + std::string(name));
    if (persistent) e.DontDestroyOnLoad(holder);
    auto p = std::make_unique<Pool>();
    p->name = std::string(name);
    p->holder = ObjectRef(holder);
    p->persistent = persistent;
    pools_.push_back(std::move(p));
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
    FreeList* free = pool->FreeListOf(tmpl.path);
    if (free) {
        size_t index;
        while (free->Pop(index)) {
            Entry& entry = pool->entries[index];
            SceneObject* o = e.Resolve(entry.object.id());
            // Pop has already taken the index off the list, so a dead entry is not tried again.
            if (entry.out || !o) continue;  // destroyed behind the pool's back
            // Set before activation, because Despawn ignores an object that is not marked out.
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
    // Instantiate opens and closes a build of its own inside this one; the outer build stays open
    // until the transform and the records are set.
    SceneObject* o = Templates::Instantiate(e, tmpl.path);
    if (o) {
        if (parent) o->SetParent(parent);
        o->SetPosition(position);
        o->SetRotation(rotation);
        if (!free) {
            pool->free.push_back(std::make_unique<FreeList>());
            free = pool->free.back().get();
            free->path = tmpl.path;
        }
        const ObjectId id = o->id();
        if (id.index >= members_.size()) members_.resize(id.index + 1);
        // Recorded before EndBuild, so a component that asks about its object while waking already
        // finds it in the pool.
        members_[id.index] = {id.serial, static_cast<uint32_t>(pool->entries.size()), pool};
        pool->entries.push_back({ObjectRef(*o), free, true});
    }
    e.EndBuild();
    return o;
}

void Pools::Despawn(std::string_view poolName, SceneObject* object) {
    if (!object) return;
    const Membership* m = MembershipOf(object);
    if (!m || !SameName(m->pool->name, poolName)) {
        if (!Find(poolName))
            Log::Error("no pool named " + std::string(poolName));
        else
            Log::Warning(object->name() + " does not belong to pool " + std::string(poolName));
        return;
    }
    // Pool and index are copied out because an OnDisable that spawns may grow members_ and
    // entries, leaving m and entry pointing at old storage. The last line looks the entry up again
    // by index for the same reason.
    Pool* pool = m->pool;
    const size_t index = m->entry;
    Entry& entry = pool->entries[index];
    if (!entry.out) return;  // given back twice: nothing to do
    // Cleared before SetActive, so a second Despawn made during deactivation stops at the check
    // above.
    entry.out = false;
    object->SetActive(false);
    // A root waits where it is: moving it under the holder would cost a walk of the holder's
    // children at every spawn. Objects spawned under a parent, and those of a pool that outlives
    // its scene, go under the holder, so their parent's end is not theirs.
    if (object->parent() || pool->persistent) object->SetParent(pool->holder.get());
    // Free for reuse only once it is fully put away (OnDisable may spawn).
    pool->entries[index].free->Push(index);
}

bool Pools::IsSpawned(const SceneObject* object) const {
    if (!object) return false;
    const Membership* m = MembershipOf(object);
    return m && m->pool->entries[m->entry].out;
}

// Goes by entry index, which is the order of building: a reused object keeps its old place.
// Entries whose object is gone are left out.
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
    // Walks the copy made by Spawned, so objects spawned while this runs are not put away by it.
    for (SceneObject* o : Spawned(poolName)) Despawn(poolName, o);
}

void Pools::SceneUnloading(Engine&) {
    for (auto it = pools_.begin(); it != pools_.end();) {
        Pool& pool = **it;
        if (pool.persistent) {
            ++it;
            continue;
        }
        // An object kept past its pool (made persistent by hand) no longer names it.
        for (const Entry& entry : pool.entries) {
            const ObjectId id = entry.object.id();
            // The pool is about to be erased, so records pointing at it must go first. Comparing
            // the pool pointer spares a slot that now belongs to another pool's object.
            if (id.index < members_.size() && members_[id.index].pool == &pool) members_[id.index] = {};
        }
        it = pools_.erase(it);
    }
}

}  // namespace engine
