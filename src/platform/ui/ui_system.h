#pragma once
// Turns the primary pointer into button clicks. Each frame, right after Input has made the
// frame's pointer current:
//
//   frame  pointer               effect
//   n      pressed over A        A pressed (drawn held); PointerOverButton() true
//   n+k    held                  A stays pressed; PointerOverButton() true
//   m      released over A       A's handler runs once; PointerOverButton() true in this frame
//   m      released elsewhere    no click
//   -      A hidden or disabled before the release: no click
//
// A press and a release queued in the same frame click too. Handlers run at the start of the
// frame, before the pending scene load and Update.
#include <string_view>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/button.h"

namespace engine {

class UiSystem : public System {
public:
    // Of the engine; added on first use, after Input so it sees the frame's pointer, and
    // together with Tweens so no handler adds a system in mid-frame. A Canvas does this when it
    // wakes; the program may do it at start-up.
    static UiSystem& Of(Engine& engine);
    explicit UiSystem(Engine& engine) : engine_(engine) {}

    // The primary pointer went down on a button and has not been released before this frame:
    // the battle ignores such taps.
    bool PointerOverButton() const { return overButton_; }
    // The button held down by the pointer, if any.
    Button* pressedButton() const { return pressed_.get(); }

    // Clicks the first clickable button (in creation order) bound to
    // `handlerName`, as the automation driver's "press". False when none is clickable.
    bool Press(std::string_view handlerName);
    // The first clickable button bound to the handler, or null.
    Button* FindButton(std::string_view handlerName) const;

    void BeginFrame(Engine& engine) override;
    void SceneUnloading(Engine& engine) override;

private:
    void Release();

    Engine& engine_;
    Ref<Button> pressed_;
    bool overButton_ = false;
};

}  // namespace engine
