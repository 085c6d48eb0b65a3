#include "platform/ui/button.h"

#include "platform/ui/hit_test.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/internal/canvas_group.h"

namespace engine {

void Button::Bind(std::string handlerName, std::function<void()> handler) {
    // Wrapped in the lambda below, an empty function would make the button look bound and throw
    // when clicked.
    if (!handler) {
        Unbind();
        return;
    }
    BindChecked(std::move(handlerName), [h = std::move(handler)]() {
        h();
        return true;
    });
}

void Button::BindChecked(std::string handlerName, std::function<bool()> handler) {
    handlerName_ = std::move(handlerName);
    handler_ = std::move(handler);
}

void Button::Unbind() {
    handlerName_.clear();
    handler_ = nullptr;
}

bool Button::IsClickable() const {
    return interactable && enabled() && object().activeInHierarchy() && GroupInteractable(object());
}

bool Button::Click() {
    if (!handler_) {
        Log::Warning("Button " + object().name() + " has no handler");
        return false;
    }
    // Copied so a handler that rebinds or destroys this button does not pull the call from under itself.
    std::function<bool()> handler = handler_;
    // The name is copied for the same reason: the warning after the call must not read a member of
    // a button that may be gone.
    std::string name = handlerName_;
    if (handler()) return true;
    Log::Warning("Button handler " + name + " has no component any more");
    return false;
}

void Button::Describe(nlohmann::json& out) const {
    out["interactable"] = interactable;
    // What a finger can hit, which may be more than is drawn ([x, y, w, h], screen pixels).
    if (object().activeInHierarchy())
        if (const std::optional<Rect> r = TouchRect(*this))
            out["touchRect"] = {r->min.x, r->min.y, r->size.x, r->size.y};
}

}  // namespace engine
