/*
 * Runs the object world: it creates and destroys scene objects, wakes and starts their components,
 * indexes them by tag and class, loads scenes and steps each frame through Tick. Destroy only
 * queues; FlushDestroyed does the work between phases of the frame. Removal leaves null holes in
 * ordered_, the tag lists and updateList_, so that indexes stay valid until a later compaction,
 * and each walk over those lists has to skip nulls. While a build is open, waking is put off until
 * the outermost EndBuild.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
uint32_t g_nextSerial = 1;  // unique across engines, so a handle never resolves in a later one
#ifdef NDEBUG
bool g_misuseFatal = false;
#else
bool g_misuseFatal = true;
#endif
}  // namespace

namespace handle_detail {
Engine* enginesByNumber[kMaxEngines] = {};
}  // namespace handle_detail

// Returns when misuse is not fatal, as by default under NDEBUG, so callers still have to back out
// themselves.
void ReportMisuse(std::string_view what) {
    const std::string line = "engine misuse: " + std::string(what);
    Log::Error(line);
    if (!g_misuseFatal) return;
    // Stop where it happened, with the caller on the stack; the log may have no sink yet.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

bool MisuseIsFatal() {
    return g_misuseFatal;
}
void SetMisuseFatal(bool fatal) {
    g_misuseFatal = fatal;
}

// Takes the lowest free engine number and becomes the current engine, remembering the one it
// displaces in previous_.
Engine::Engine(uint64_t seed) : random_(seed) {
    size_t number = 0;
    while (number < handle_detail::kMaxEngines && handle_detail::enginesByNumber[number]) ++number;
    if (number == handle_detail::kMaxEngines) {
        std::fprintf(stderr, "more than %zu engines alive at once\n", handle_detail::kMaxEngines);
        std::abort();
    }
    handle_detail::enginesByNumber[number] = this;
    handleNumber_ = static_cast<uint8_t>(number);
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    routines_.Clear();
    // Roots are copied out first, because DestroyNow nulls entries of ordered_ and an OnDestroy
    // may append to it.
    std::vector<SceneObject*> roots;
    for (SceneObject* o : ordered_)
        if (o && !o->parent_) roots.push_back(o);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
    // An OnDestroy may have started a routine on another component, so the scheduler is emptied
    // again.
    routines_.Clear();
    systems_.clear();
    // Newest first: a state made from another (the ad SDK from the bridge) goes before it.
    while (!states_.empty()) states_.pop_back();
    stateIndex_.clear();
    // Engines whose lives overlap must go newest first, since previous_ is put back as it was.
    if (g_current == this) g_current = previous_;
    handle_detail::enginesByNumber[handleNumber_] = nullptr;
}

Engine& Engine::Current() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

void Engine::SetTimeScale(float scale) {
    // Written as a negation so that NaN is caught too; "scale < 0" would let it through.
    if (!(scale >= 0.0f)) {
        Log::Error("time scale must be >= 0");
        scale = 0.0f;
    }
    time_.timeScale = scale;
}

// --- Objects --------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    uint32_t index;
    // A freed slot is used again under a new serial, so an id held for its former object no longer
    // matches.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        if (index >= handle_detail::kMaxObjectSlots) {
            std::fprintf(stderr, "more than %u objects alive in one engine\n", handle_detail::kMaxObjectSlots);
            std::abort();
        }
        slots_.emplace_back();
    }
    uint32_t serial = g_nextSerial++;
    // Serial 0 marks an empty slot, so the counter skips it when it wraps.
    if (g_nextSerial == 0) g_nextSerial = 1;
    Slot& slot = slots_[index];
    slot.serial = serial;
    slot.object = std::make_unique<SceneObject>(*this, ObjectId{index, serial}, std::move(name));
    SceneObject* o = slot.object.get();
    o->creationOrder_ = nextCreation_++;
    o->orderIndex_ = ordered_.size();
    ordered_.push_back(o);
    live_.insert(o);
    ++liveObjects_;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return *o;
}

bool Engine::Owns(const SceneObject* object) const {
    // Compares the address without reading through it, so it can be asked about a pointer whose
    // object is gone.
    return live_.count(object) != 0;
}

void Engine::Destroy(SceneObject* object) {
    if (!object) return;
    if (!Owns(object)) {
        ReportMisuse("Destroy of an object that is gone");
        return;
    }
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    // The id is queued rather than the pointer: if DestroyImmediate gets there first, the id
    // resolves to null at the flush.
    destroyQueue_.push_back(object->id());
}

void Engine::DestroyImmediate(SceneObject* object) {
    if (!object) return;
    if (!Owns(object)) {
        ReportMisuse("DestroyImmediate of an object that is gone");
        return;
    }
    DestroyNow(object);
}

// Tears down one object and its subtree at once, children first and youngest before eldest.
// Components pass through in stages: all are disabled, then all get OnDestroy, then all leave the
// indexes, so an OnDestroy can still reach its siblings.
void Engine::DestroyNow(SceneObject* o) {
    if (!IsAlive(o->id())) return;
    // A copy, because each child takes itself out of children_ as it dies.
    std::vector<SceneObject*> kids = o->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyNow(*it);
    o->destroyQueued_ = true;
    for (auto& c : o->components_) {
        DeactivateComponent(*c);
        routines_.StopAllOf(c.get());
    }
    for (auto& c : o->components_) {
        // A component that never had Awake gets no OnDestroy either.
        if (c->awoken_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
    }
    for (auto& c : o->components_) {
        routines_.StopAllOf(c.get());  // OnDestroy may start one
        UnindexType(*c);
    }
    if (o->parent_) o->parent_->RemoveChild(o);
    for (SceneObject* child : o->children_) child->parent_ = nullptr;  // adopted during OnDestroy
    o->parent_ = nullptr;
    pendingStart_.erase(
        std::remove_if(pendingStart_.begin(), pendingStart_.end(), [o](Component* c) { return &c->object() == o; }),
        pendingStart_.end());
    pendingWake_.erase(
        std::remove_if(pendingWake_.begin(), pendingWake_.end(), [o](Component* c) { return &c->object() == o; }),
        pendingWake_.end());
    Untag(*o);
    live_.erase(o);
    ordered_[o->orderIndex_] = nullptr;
    --liveObjects_;
    Slot& slot = slots_[o->id().index];
    slot.serial = 0;
    // The object is kept alive in a local until the function returns, so its id can still be read
    // below and its slot is already empty when its destructor runs.
    std::unique_ptr<SceneObject> dying = std::move(slot.object);
    freeSlots_.push_back(o->id().index);
}

void Engine::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> batch;
        // Swapped out because an OnDestroy may queue more objects; the outer loop goes on until
        // none are left.
        batch.swap(destroyQueue_);
        for (ObjectId id : batch)
            if (SceneObject* o = Resolve(id)) DestroyNow(o);
    }
    // Keep the creation-order list dense enough to walk cheaply.
    if (ordered_.size() > 64 && liveObjects_ * 2 < ordered_.size()) {
        // Runs when fewer than half the entries are live: 100 entries with 49 live are packed,
        // with 50 they are not. Order is kept and each orderIndex_ is updated to match.
        size_t w = 0;
        for (SceneObject* o : ordered_) {
            if (!o) continue;
            o->orderIndex_ = w;
            ordered_[w++] = o;
        }
        ordered_.resize(w);
    }
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    // The mark goes on the root because a scene load looks only at roots, and children share their
    // root's fate.
    root->persistent_ = true;
}

void Engine::BeginBuild() {
    ++buildDepth_;
}

void Engine::EndBuild() {
    if (buildDepth_ == 0) {
        Log::Error("EndBuild without BeginBuild");
        return;
    }
    // Only the outermost EndBuild wakes anything, so a build nested in another adds to the same
    // batch.
    if (--buildDepth_ > 0) return;
    // Waking may build more (a template spawning another); those wake in this loop too.
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        Component* c = pendingWake_[i];
        // SetEnabled only stores the flag while this mark is set, so it is cleared before Awake
        // can run.
        c->awaitingWake_ = false;
        if (c->object().activeInHierarchy() && !c->object().destroyQueued_) ActivateComponent(*c);
    }
    pendingWake_.clear();
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
bool FindableObject(const SceneObject* o) {
    return o && !o->destroyQueued() && o->activeInHierarchy();
}
}  // namespace

// Keeps each tag's list in creation order, which makes FindWithTag return the eldest match.
// Appending covers the usual case of a newly made object; an older object, or a hole at the end of
// the list, takes the slower way below. Untagged objects are not indexed.
void Engine::Tag(SceneObject& o) {
    if (o.tag_ == kUntagged) return;
    TagList& list = tags_[o.tag_];
    std::vector<SceneObject*>& v = list.objects;
    if (v.empty() || (v.back() && v.back()->creationOrder_ < o.creationOrder_)) {
        o.tagIndex_ = v.size();
        v.push_back(&o);
        return;
    }
    // Tagged after a younger object: put it in its place by creation order.
    CompactTagList(list);
    // The search reads creationOrder_ from the entries it probes, which is why the holes had to go
    // first. With orders 3, 7 and 9, adding 5 puts it at index 1 and moves 7 and 9 to 2 and 3.
    auto at = std::lower_bound(v.begin(), v.end(), o.creationOrder_,
                               [](const SceneObject* x, uint64_t order) { return x->creationOrder_ < order; });
    at = v.insert(at, &o);
    for (auto it = at; it != v.end(); ++it) (*it)->tagIndex_ = static_cast<size_t>(it - v.begin());
}

void Engine::Untag(SceneObject& o) {
    if (o.tagIndex_ == SceneObject::kNotTagged) return;
    auto it = tags_.find(o.tag_);
    const size_t at = o.tagIndex_;
    o.tagIndex_ = SceneObject::kNotTagged;
    if (it == tags_.end() || at >= it->second.objects.size() || it->second.objects[at] != &o) {
        Log::Error("tag index out of step for " + o.name_);
        return;
    }
    TagList& list = it->second;
    // A hole instead of an erase leaves the other objects' tagIndex_ correct and does not shift
    // entries under a walk in progress.
    list.objects[at] = nullptr;
    ++list.holes;
    // With 17 holes a list of 33 is packed and a list of 34 is not.
    if (list.holes > 16 && list.holes * 2 > list.objects.size()) CompactTagList(list);
}

void Engine::CompactTagList(TagList& list) {
    size_t w = 0;
    for (SceneObject* o : list.objects) {
        if (!o) continue;
        o->tagIndex_ = w;
        list.objects[w++] = o;
    }
    list.objects.resize(w);
    list.holes = 0;
}

const Engine::TagList* Engine::FindTag(std::string_view tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? nullptr : &it->second;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    // Untagged objects have no list in tags_, so this one tag costs a walk over all objects.
    if (tag == kUntagged) {
        for (SceneObject* o : ordered_)
            if (FindableObject(o) && o->tag_ == tag) return o;
        return nullptr;
    }
    if (const TagList* list = FindTag(tag))
        for (SceneObject* o : list->objects)
            if (FindableObject(o)) return o;
    return nullptr;
}

void Engine::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    // Whatever the caller's vector held is dropped, but its capacity can be used again.
    out.clear();
    if (tag == kUntagged) {
        for (SceneObject* o : ordered_)
            if (FindableObject(o) && o->tag_ == tag) out.push_back(o);
        return;
    }
    if (const TagList* list = FindTag(tag))
        for (SceneObject* o : list->objects)
            if (FindableObject(o)) out.push_back(o);
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    FindObjectsWithTag(tag, out);
    return out;
}

SceneObject* Engine::FindByName(std::string_view name) const {
    for (SceneObject* o : ordered_)
        if (o && !o->destroyQueued_ && o->activeInHierarchy() && o->name_ == name) return o;
    return nullptr;
}

size_t Engine::NextQueryId() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::IndexType(Component& c) {
    // typeid gives the most derived class only once construction is complete, so a component must
    // not be indexed from a base constructor. classOrder_ and class_ keep the list's address, so
    // values in byType_ must not move as it grows.
    auto [it, added] = byType_.try_emplace(std::type_index(typeid(c)));
    TypeList& list = it->second;
    if (added) classOrder_.push_back(&list);
    c.class_ = &list;
    c.typeSlot_ = static_cast<int32_t>(list.members.size());
    list.members.push_back(&c);
}

void Engine::UnindexType(Component& c) {
    if (c.typeSlot_ < 0) return;
    auto it = byType_.find(std::type_index(typeid(c)));
    const auto at = static_cast<size_t>(c.typeSlot_);
    c.typeSlot_ = -1;
    if (it == byType_.end() || at >= it->second.members.size() || it->second.members[at] != &c) {
        Log::Error("type index out of step");
        return;
    }
    std::vector<Component*>& v = it->second.members;
    // The last member fills the gap, so removal costs the same at any length, but members does not
    // stay in creation order.
    v[at] = v.back();
    v[at]->typeSlot_ = static_cast<int32_t>(at);
    v.pop_back();
}

// Orders by the object's creation, then by place on the object, which the members lists alone
// cannot give.
bool Engine::Earlier(const Component& a, const Component& b) {
    const uint64_t oa = a.object().creationOrder(), ob = b.object().creationOrder();
    return oa != ob ? oa < ob : a.attachIndex_ < b.attachIndex_;
}

bool Engine::Findable(const Component& c, bool includeInactive) {
    const SceneObject& o = c.object();
    // An object queued for destruction is not found even when inactive ones are asked for.
    return !o.destroyQueued() && (includeInactive || o.activeInHierarchy());
}

// --- Component lifecycle --------------------------------------------------------------------

void Engine::ComponentAttached(Component& c) {
    // During a build the component only waits in line, so its Awake can count on the rest of the
    // scene or template being there.
    if (buildDepth_ > 0) {
        c.awaitingWake_ = true;
        pendingWake_.push_back(&c);
        return;
    }
    if (c.object().activeInHierarchy()) ActivateComponent(c);
}

// Brings a component to life as far as its state allows. Awake runs even when the component is
// disabled; OnEnable, the update list and the queue for Start need it enabled.
void Engine::ActivateComponent(Component& c) {
    if (c.destroyed_) return;
    SceneObject& o = c.object();
    if (!c.awoken_) {
        // Set before the call, so that an Awake leading back here does not run twice.
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed or deactivated its own object.
        if (c.destroyed_ || !o.activeInHierarchy() || o.destroyQueued_) return;
    }
    // If Awake switched the component off and on again, the nested call has already made it live,
    // and OnEnable must not run twice.
    if (!c.enabled_ || c.live_) return;
    c.live_ = true;
    // Components without per-frame hooks stay off the list the frame walks three times.
    if (c.frameHooks_) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    // Switching off and on before the first Start queues the component twice; RunStarts skips the
    // second entry through started_.
    if (!c.started_) pendingStart_.push_back(&c);
    c.OnEnable();
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    if (c.updateSlot_ >= 0 && static_cast<size_t>(c.updateSlot_) < updateList_.size() &&
        updateList_[c.updateSlot_] == &c) {
        // Nulled, not erased, because a frame loop may be walking the list by index right now.
        updateList_[c.updateSlot_] = nullptr;
        ++deadUpdateEntries_;
    }
    c.updateSlot_ = -1;
    c.OnDisable();
}

// Routines end with the object's activity. Disabling a component alone does not stop them, as
// DeactivateComponent leaves them be.
void Engine::ObjectDeactivated(SceneObject& o) {
    for (auto& c : o.components_)
        if (c->routineHead_ != UINT32_MAX) routines_.StopAllOf(c.get());
}

// Moves entries to new indexes, so it must not run inside a loop over updateList_; Tick calls it
// after the last one.
void Engine::CompactUpdateList() {
    if (deadUpdateEntries_ == 0) return;
    size_t w = 0;
    for (Component* c : updateList_) {
        if (!c) continue;
        c->updateSlot_ = static_cast<int>(w);
        updateList_[w++] = c;
    }
    updateList_.resize(w);
    deadUpdateEntries_ = 0;
}

// --- Scenes ---------------------------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

bool Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("unknown scene: " + std::string(name));
        return false;
    }
    // Only the name is noted here, and the load happens in the next RunPendingLoad. A second
    // request before then replaces the first.
    pendingScene_ = std::string(name);
    return true;
}

void Engine::RunPendingLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    // Cleared before any callback runs, so a LoadScene made while this scene loads is kept for the
    // next frame.
    pendingScene_.clear();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneUnloading(*this);
    std::vector<SceneObject*> doomed;
    for (SceneObject* o : ordered_)
        if (o && !o->parent_ && !o->persistent_) doomed.push_back(o);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DestroyNow(*it);
    // Also removes persistent objects that were already queued, before the new scene is built.
    FlushDestroyed();
    activeScene_ = name;
    auto it = scenes_.find(name);
    // With the build held open, no component wakes until the builder has returned.
    BeginBuild();
    it->second(*this);
    EndBuild();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded(*this);
}

// --- Frame ----------------------------------------------------------------------------------

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        // A Start may add components, which land in the emptied list and get their own Start in
        // the next round of this same call.
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (c->started_ || !c->live_ || c->destroyed_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    // The small tolerance keeps rounding from putting off a step that is due.
    while (fixedAccumulator_ + 1e-7 >= step && steps < 10) {
        fixedAccumulator_ -= step;
        ++steps;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        // During a step deltaTime reads as the step length, so code shared with Update works in
        // both; the frame's value is put back afterwards.
        time_.deltaTime = step;
        RunStarts();
        // The count is taken beforehand, so components added during the pass wait for the next
        // one, and indexing survives the list growing.
        const size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = updateList_[i]; c && (c->frameHooks_ & kRunsFixedUpdate)) c->FixedUpdate();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(*this, step);
        FlushDestroyed();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    if (steps == 10) fixedAccumulator_ = 0.0;  // too far behind; drop the backlog
}

// Runs one frame. The order matters: scene load, fixed steps, Update, routines, LateUpdate, then
// Render, with queued objects destroyed between phases so that later ones do not meet them.
void Engine::Tick(float realDeltaSeconds) {
    float udt = std::clamp(realDeltaSeconds, 0.0f, Time::kMaxFrame);
    time_.unscaledDeltaTime = udt;
    // At a time scale of 0 this is 0, so no fixed step comes due, while Update still runs and
    // unscaled time goes on.
    time_.deltaTime = udt * time_.timeScale;
    time_.unscaledTime += udt;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    routines_.SetClock(time_.time, time_.unscaledTime);

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame(*this);
    mainThread_.Drain();
    RunPendingLoad();

    RunFixedSteps();

    // A short frame may have had no fixed step, and components woken during the last one have not
    // started yet.
    RunStarts();
    {
        const size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = updateList_[i]; c && (c->frameHooks_ & kRunsUpdate)) c->Update();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate(*this, time_.deltaTime);
    // Comes before the routines resume, so those of destroyed objects are already stopped.
    FlushDestroyed();

    routines_.ResumeDue(time_.time, time_.unscaledTime);

    {
        const size_t n = updateList_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = updateList_[i]; c && (c->frameHooks_ & kRunsLateUpdate)) c->LateUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->AfterLateUpdate(*this, time_.deltaTime, time_.unscaledDeltaTime);
    FlushDestroyed();
    CompactUpdateList();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render(*this);
}

}  // namespace engine
