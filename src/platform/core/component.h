#pragma once
// Base of everything attached to a scene object. Lifecycle, in order:
//   Awake      once, when the object is first active (after a scene or template is fully built)
//   OnEnable   each time the component becomes enabled on an active object
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / physics contacts   per fixed step of 0.02 s scaled time
//   Update, routines, LateUpdate     per frame
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when its object is destroyed
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/routine.h"

namespace engine {

class Engine;
class SceneObject;
class Collider;
class FieldReport;
struct Collision;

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
    void StopAllRoutines();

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

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;       // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool awaitingWake_ = false;  // attached during an open build
    int updateSlot_ = -1;     // index in the engine's update list while live
};

}  // namespace engine
