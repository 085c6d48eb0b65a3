#pragma once
// An engine facility that takes part in the frame (physics, navigation, input, tweens, renderer).
// Hooks run in registration order at fixed points of the frame; the order is under "Frame order" in
// docs/architecture.md.
namespace engine {

class Engine;

class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame(Engine&) {}                 // before queued events and the scene load
    virtual void FixedStep(Engine&, float /*dt*/) {}    // after FixedUpdate of the components
    virtual void AfterUpdate(Engine&, float /*dt*/) {}  // after Update, before routines
    virtual void AfterLateUpdate(Engine&, float /*dt*/, float /*unscaledDt*/) {}
    virtual void Render(Engine&) {}
    virtual void SceneUnloading(Engine&) {}  // before the old scene's objects go
    virtual void SceneLoaded(Engine&) {}     // after the new scene was built and woken
};

}  // namespace engine
