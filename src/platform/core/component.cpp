/*
 * Holds the parts of a component that need the full engine: switching it on and off, naming its
 * class and running its routines. A change of the enabled flag reaches the engine only for an
 * awake, attached component on an active object; in other states the flag is merely stored for
 * ActivateComponent to read later.
 */
#include "platform/core/component.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace engine {

size_t NextComponentQuery() {
    static std::atomic<size_t> next{0};
    return next++;
}

Engine& Component::engine() const {
    return object_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || awaitingWake_ || destroyed_ || !object_->activeInHierarchy()) return;
    if (enabled)
        object_->engine().ActivateComponent(*this);
    else
        object_->engine().DeactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Drop template arguments' insides are kept; only leading namespaces go.
    size_t angle = name.find('<');
    // Searching back from the first '<' keeps template arguments whole: "engine::Foo<engine::Bar>"
    // becomes "Foo<engine::Bar>".
    size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // An inactive or destroyed owner gets an empty handle and a warning.
    if (!object_ || !object_->activeInHierarchy() || destroyed_) {
        Log::Warning("routine not started: " + (object_ ? object_->name() : std::string("?")) + " is inactive");
        return {};
    }
    return object_->engine().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (object_) object_->engine().routines().Stop(handle);
}

}  // namespace engine
