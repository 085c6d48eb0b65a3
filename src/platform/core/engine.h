#pragma once
// The engine: owns the scene objects, runs the frame, loads scenes by name and holds the
// facilities (systems) that take part in the frame.
//
// Frame order (Tick): written once, under "Frame order" in docs/architecture.md; the FrameOrder
// test (tests/platform/core/lifecycle_test.cpp) holds Tick to it.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/object_id.h"
#include "platform/core/random.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_object.h"
#include "platform/core/system.h"
#include "platform/core/time.h"

namespace engine {

// Engine misuse (destroying an object that is gone, dereferencing a gone handle) is always an
// error line in the log; in debug builds it also stops the program there, with the caller on the
// stack. Tests that provoke it on purpose switch the stop off.
void ReportMisuse(std::string_view what);
bool MisuseIsFatal();
void SetMisuseFatal(bool fatal);

class Engine;

namespace handle_detail {
// The live engines by the number a handle (Ref) keeps of its engine: a handle stays as small as a
// pointer and an id, and one that outlives its engine answers gone. A number is free again when
// its engine goes; serials are unique across engines, so a later engine given the same number
// never answers for an old handle.
inline constexpr size_t kMaxEngines = 256;
inline constexpr uint32_t kMaxObjectSlots = 1u << 24;  // a handle keeps 24 bits of the slot index
extern Engine* enginesByNumber[kMaxEngines];
}  // namespace handle_detail

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in (the newest one alive). Only the game's static APIs (its
    // data controller, save handler and telemetry client) ask it; engine facilities and handles
    // are reached through the engine they belong to.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // --- Frame ---
    void Tick(float realDeltaSeconds);
    const Time& time() const { return time_; }
    void SetTimeScale(float scale);
    Random& random() { return random_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    ScreenSize screen() const { return screen_; }
    void SetScreen(ScreenSize s) { screen_ = s; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit(int exitCode = 0) {
        quitRequested_ = true;
        exitCode_ = exitCode;
    }
    int exitCode() const { return exitCode_; }

    // --- Objects ---
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the next safe point of the frame; a handle answers "gone" from then on.
    // Destroying twice before then is fine; destroying an object already gone is misuse.
    void Destroy(SceneObject* object);
    void DestroyImmediate(SceneObject* object);
    // Whether `object` is one of this engine's live objects (never dereferenced).
    bool Owns(const SceneObject* object) const;
    void DontDestroyOnLoad(SceneObject& object);
    // The number handles keep of this engine (handle_detail::enginesByNumber).
    uint8_t handleNumber() const { return handleNumber_; }
    // Inline: every handle asks this each time it is read.
    bool IsAlive(ObjectId id) const { return id && id.index < slots_.size() && slots_[id.index].serial == id.serial; }
    SceneObject* Resolve(ObjectId id) const { return IsAlive(id) ? slots_[id.index].object.get() : nullptr; }

    // While a build is open, Awake and OnEnable wait until the outermost build closes, so a
    // scene or template is fully wired before its components wake.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // Active objects in creation order ("the engine's enumeration"). Tagged objects are indexed
    // by tag, so these cost what the tag has, not what the scene has.
    SceneObject* FindWithTag(std::string_view tag) const;
    // The first of them that `match` accepts, gathering none of the others.
    template <class F>
    SceneObject* FindWithTag(std::string_view tag, F&& match) const {
        if (tag == "Untagged") {
            for (SceneObject* o : ordered_)
                if (o && !o->destroyQueued_ && o->activeInHierarchy() && o->tag_ == tag && match(*o)) return o;
        } else if (const TagList* list = FindTag(tag)) {
            for (SceneObject* o : list->objects)
                if (o && !o->destroyQueued_ && o->activeInHierarchy() && match(*o)) return o;
        }
        return nullptr;
    }
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    SceneObject* FindByName(std::string_view name) const;  // active root or any active object
    // Components are indexed by their class, so these walk the classes and the matches, not
    // every object of the scene; the answer keeps object creation order.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* best = nullptr;
        ForEachOfType<T>(includeInactive, [&](T* t) {
            if (!best || Earlier(*t, *best)) best = t;
        });
        return best;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachOfType<T>(includeInactive, [&](T* t) { out.push_back(t); });
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return Earlier(*a, *b); });
        return out;
    }
    // Every live object in creation order, active or not.
    template <class F>
    void ForEachObject(F&& f) const {
        for (SceneObject* o : ordered_)
            if (o && !o->destroyQueued_) f(*o);
    }
    size_t ObjectCount() const { return liveObjects_; }

    // --- Scenes ---
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Takes effect at the start of the next frame; false (and a logged error) for an unknown name.
    bool LoadScene(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }

    // --- Systems ---
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        IndexSlot<T>(systemIndex_) = s.get();
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        const size_t id = QueryId<T>();
        return id < systemIndex_.size() ? static_cast<T*>(systemIndex_[id]) : nullptr;
    }

    // --- Engine-wide state ---
    // State that takes no part in the frame (settings, the database, the device, the clock, the
    // SDKs, and what the game keeps for a run): one of each per engine, so a fresh engine starts
    // clean; gone with it, newest first, after its objects.
    template <class T>
    T* FindState() const {
        const size_t id = QueryId<T>();
        return id < stateIndex_.size() ? static_cast<T*>(stateIndex_[id]) : nullptr;
    }
    template <class T, class... Args>
    T& EmplaceState(Args&&... args) {
        auto holder = std::make_unique<StateHolder<T>>(std::forward<Args>(args)...);
        T& ref = holder->value;
        IndexSlot<T>(stateIndex_) = &ref;
        states_.push_back(std::move(holder));
        return ref;
    }
    template <class T>
    T& State() {
        if (T* t = FindState<T>()) return *t;
        return EmplaceState<T>();
    }

    // --- Routines ---
    RoutineScheduler& routines() { return routines_; }

private:
    struct StateHolderBase {
        virtual ~StateHolderBase() = default;
    };
    template <class T>
    struct StateHolder final : StateHolderBase {
        template <class... Args>
        explicit StateHolder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    friend class SceneObject;
    friend class Component;

    struct Slot {
        std::unique_ptr<SceneObject> object;
        uint32_t serial = 0;
    };

    void RunPendingLoad();
    void RunStarts();
    void RunFixedSteps();
    void FlushDestroyed();
    void DestroyNow(SceneObject* object);
    void CompactUpdateList();

    // Live components by their own class (the most derived one).
    using TypeList = ComponentClass;
    std::unordered_map<std::type_index, TypeList> byType_;
    static bool Earlier(const Component& a, const Component& b);
    static bool Findable(const Component& c, bool includeInactive);
    template <class T, class F>
    void ForEachOfType(bool includeInactive, F&& f) const {
        for (const TypeList* list : ClassesOf<T>())
            for (Component* c : list->members)
                if (Findable(*c, includeInactive)) f(dynamic_cast<T*>(c));
    }
    // Which classes are a T, remembered per T: a class is told apart by one of its members, so
    // one with none alive waits undecided until it has one again.
    struct ClassMatch {
        std::vector<const TypeList*> matching;
        std::vector<const TypeList*> undecided;
        size_t seen = 0;  // classes of classOrder_ looked at
    };
    static size_t NextQueryId();
    template <class T, class P>
    static P& IndexSlot(std::vector<P>& index) {
        const size_t id = QueryId<T>();
        if (id >= index.size()) index.resize(id + 1, nullptr);
        return index[id];
    }
    template <class T>
    static size_t QueryId() {
        static const size_t id = NextQueryId();
        return id;
    }
    template <class T>
    const std::vector<const TypeList*>& ClassesOf() const {
        const size_t id = QueryId<T>();
        if (id >= classMatches_.size()) classMatches_.resize(id + 1);
        ClassMatch& m = classMatches_[id];
        for (; m.seen < classOrder_.size(); ++m.seen) m.undecided.push_back(classOrder_[m.seen]);
        for (size_t i = 0; i < m.undecided.size();) {
            const TypeList* list = m.undecided[i];
            if (list->members.empty()) {
                ++i;
                continue;
            }
            if (dynamic_cast<T*>(list->members.front())) m.matching.push_back(list);
            m.undecided[i] = m.undecided.back();
            m.undecided.pop_back();
        }
        return m.matching;
    }
    std::vector<const TypeList*> classOrder_;       // every class of byType_, in order of first sight
    mutable std::vector<ClassMatch> classMatches_;  // by QueryId
    void IndexType(Component& c);
    void UnindexType(Component& c);

    // Objects by tag, each list in creation order; "Untagged" is not indexed.
    struct TagList {
        std::vector<SceneObject*> objects;  // null where one left
        size_t holes = 0;
    };
    void Tag(SceneObject& o);
    void Untag(SceneObject& o);
    static void CompactTagList(TagList& list);
    const TagList* FindTag(std::string_view tag) const;

    // Lifecycle plumbing used by SceneObject and Component.
    void ComponentAttached(Component& c);
    void ActivateComponent(Component& c);    // Awake if needed, then OnEnable if enabled
    void DeactivateComponent(Component& c);  // OnDisable if live
    void ObjectDeactivated(SceneObject& o);  // ends its routines

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<SceneObject*> ordered_;  // creation order; null where destroyed
    std::unordered_set<const SceneObject*> live_;
    std::vector<SceneObject*>
        walkStack_;  // scratch of SceneObject::RefreshActive  // to tell a gone object's pointer from a live one
    size_t liveObjects_ = 0;
    uint64_t nextCreation_ = 1;
    std::vector<ObjectId> destroyQueue_;
    std::map<std::string, TagList, std::less<>> tags_;

    std::vector<Component*> updateList_;  // live components in the order they went live
    size_t deadUpdateEntries_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingWake_;  // attached during a build
    int buildDepth_ = 0;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;

    std::vector<std::unique_ptr<System>> systems_;          // walked by index: a hook may add one
    std::vector<System*> systemIndex_;                      // by QueryId, null where none
    std::vector<std::unique_ptr<StateHolderBase>> states_;  // in order of making
    std::vector<void*> stateIndex_;                         // by QueryId, null where none

    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    Time time_;
    double fixedAccumulator_ = 0.0;
    Random random_;
    ScreenSize screen_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
    Engine* previous_ = nullptr;
    uint8_t handleNumber_ = 0;
};

}  // namespace engine
