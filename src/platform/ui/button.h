#pragma once
// A clickable rectangle bound to one handler, named "Component.Method" after the operation it
// calls ("UIHomeManager.PressButtonPlay"), so tools can press it by name.
//
//   button.Bind("UIHomeManager.PressButtonPlay", home, &UIHomeManager::PressButtonPlay);
//
// The button holds a weak reference to the component: once that is destroyed a click logs a
// warning and calls nothing. Clicks come from UiSystem (pointer pressed and released on the
// button) or from UiSystem::Press (the automation driver).
#include <functional>
#include <string>
#include <utility>

#include "platform/core/ref.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;

    template <class C>
    void Bind(std::string handlerName, C& component, void (C::*method)()) {
        Ref<C> target(component);
        BindChecked(std::move(handlerName), [target, method]() {
            C* c = target.get();
            if (!c) return false;
            (c->*method)();
            return true;
        });
    }
    // A handler with no component behind it (tests, tools).
    void Bind(std::string handlerName, std::function<void()> handler);
    void Unbind();

    const std::string& handlerName() const { return handlerName_; }
    bool bound() const { return static_cast<bool>(handler_); }

    // Active in the hierarchy, enabled, interactable and not in a non-interactable group.
    bool IsClickable() const;
    // Runs the handler now, whether or not the button is clickable. False (and a warning) when
    // nothing is bound or the bound component is gone.
    bool Click();

    // Held down by the pointer this frame (for the renderer's pressed look).
    bool pressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }

    // "interactable".
    void Describe(nlohmann::json& out) const override;

    // A handler that answers false once its component is gone (a click then warns).
    void BindChecked(std::string handlerName, std::function<bool()> handler);

private:
    std::string handlerName_;
    std::function<bool()> handler_;
    bool pressed_ = false;
};

}  // namespace engine
