#pragma once
// Base of everything attached to a scene object. Lifecycle, in order:
//   Awake      once, when the object is first active (after a scene or template is fully built)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / physics contacts   per fixed step of 0.02 s scaled time
//   Update, routines, LateUpdate     per frame
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when its object is destroyed
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Component;
class Collider;
class FieldReport;
struct Collision;

// Which contact callbacks a component class overrides, found when it is added, so the physics
// can skip pairs that nobody would hear of.
enum ContactEvent : uint8_t {
    kHearsTriggerEnter = 1,
    kHearsTriggerStay = 2,
    kHearsTriggerExit = 4,
    kHearsCollisionEnter = 8,
};

// Which per-frame hooks a component class overrides: only those join the engine's update list.
enum FrameHook : uint8_t {
    kRunsFixedUpdate = 1,
    kRunsUpdate = 2,
    kRunsLateUpdate = 4,
};

// Which class asked for by GetComponent<T>: a number per T, the same in every engine.
size_t NextComponentQuery();
template <class T>
size_t ComponentQuery() {
    static const size_t id = NextComponentQuery();
    return id;
}

// The engine's record of one component class (the most derived one): its live members, and
// whether it is a T for each T asked about, found by one dynamic_cast and then remembered, so
// GetComponent walking past a model's other components costs a look-up each.
class ComponentClass {
public:
    template <class T>
    T* Cast(Component* c) const;

private:
    friend class Engine;
    std::vector<Component*> members;
    mutable std::vector<int8_t> verdicts_;  // by ComponentQuery: 0 not known yet, 1 a T, -1 not
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // The class name without namespaces ("UIHomeManager"), used for "Component.field" names.
    virtual std::string TypeName() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

    // Tools read widget, panel and sound fields through this (see FieldReport).
    virtual void ReportFields(FieldReport& /*report*/) const {}
    // Widgets and sound sources describe their own state here ("text", "fill", "volume").
    virtual void Describe(nlohmann::json& /*out*/) const {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class RoutineScheduler;

    // This component as a T, or null; what dynamic_cast answers.
    template <class T>
    T* As() {
        return class_ ? class_->Cast<T>(this) : dynamic_cast<T*>(this);
    }

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool awaitingWake_ = false;          // attached during an open build
    int updateSlot_ = -1;                // index in the engine's update list while live
    uint32_t routineHead_ = UINT32_MAX;  // the scheduler's list of this component's routines
    uint8_t contactEvents_ = 0;          // ContactEvent bits
    uint8_t frameHooks_ = 0;             // FrameHook bits
    uint32_t attachIndex_ = 0;           // place among its object's components
    int32_t typeSlot_ = -1;              // place in the engine's list of its class
    const ComponentClass* class_ = nullptr;
};

template <class T>
T* ComponentClass::Cast(Component* c) const {
    const size_t id = ComponentQuery<T>();
    if (id >= verdicts_.size()) verdicts_.resize(id + 1, 0);
    int8_t& verdict = verdicts_[id];
    if (verdict < 0) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> && requires { static_cast<T*>(c); }) {
        if (verdict > 0) return static_cast<T*>(c);
    }
    T* t = dynamic_cast<T*>(c);  // also the way across to an interface the class implements
    verdict = t ? 1 : -1;
    return t;
}

template <class T>
constexpr uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) bits |= kRunsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) bits |= kRunsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) bits |= kRunsLateUpdate;
    return bits;
}

// The ContactEvent bits of a component class: those of the callbacks it (or a base between it
// and Component) overrides.
template <class T>
constexpr uint8_t ContactEventsOf() {
    uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        bits |= kHearsTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        bits |= kHearsTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        bits |= kHearsTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>)
        bits |= kHearsCollisionEnter;
    return bits;
}

}  // namespace engine
