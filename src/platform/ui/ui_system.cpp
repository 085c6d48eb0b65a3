/*
 * Follows the primary pointer from press to release and clicks a button when both land on it.
 * BeginFrame keeps the held button in `pressed_`, which Release clears together with the button's
 * held look. Press clicks by handler name and leaves that pointer state alone.
 */
#include "platform/ui/ui_system.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/tweens.h"

namespace engine {

UiSystem& UiSystem::Of(Engine& engine) {
    if (UiSystem* s = engine.GetSystem<UiSystem>()) return *s;
    if (!engine.GetSystem<Input>()) engine.AddSystem<Input>();  // first, so its BeginFrame runs before ours
    UiSystem& ui = engine.AddSystem<UiSystem>(engine);
    Tweens::Of(engine);
    return ui;
}

void UiSystem::Release() {
    if (Button* b = pressed_.get()) b->SetPressed(false);
    pressed_.Reset();
}

void UiSystem::BeginFrame(Engine& engine) {
    // The flag of a release frame lasts that frame only.
    if (!pressed_) overButton_ = false;
    Input* input = engine.GetSystem<Input>();
    if (!input) return;
    glm::vec2 at = input->mousePosition();
    if (input->GetMouseButtonDown(0)) {
        // Drops a press still held from before, so two buttons are not held at once.
        Release();
        if (Button* b = ButtonAt(engine, at)) {
            pressed_.Reset(b);
            b->SetPressed(true);
        }
        overButton_ = static_cast<bool>(pressed_);
    }
    if (input->GetMouseButtonUp(0)) {
        // Taken before Release, which empties `pressed_`.
        Button* b = pressed_.get();
        Release();
        if (b && ButtonAt(engine, at) == b) b->Click();
    }
}

// Ends a held press without a click.
void UiSystem::SceneUnloading(Engine&) {
    Release();
    overButton_ = false;
}

// Buttons that match the name but are unbound or not clickable are passed over, so a later match
// can still be found.
Button* UiSystem::FindButton(std::string_view handlerName) const {
    for (Button* b : engine_.FindObjectsOfType<Button>())
        if (b->handlerName() == handlerName && b->bound() && b->IsClickable()) return b;
    return nullptr;
}

bool UiSystem::Press(std::string_view handlerName) {
    Button* b = FindButton(handlerName);
    return b && b->Click();
}

}  // namespace engine
