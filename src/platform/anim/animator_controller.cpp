/*
 * Looks up states and parameters by a linear search on their names, builds two common controller
 * pieces, and keeps the registered controllers in a map by name.
 */
#include "platform/anim/animator_controller.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

AnimatorParameter BoolParameter(std::string name) {
    return {std::move(name), AnimatorParameterType::Bool, 0.0f};
}

AnimatorTransition WhenBool(int from, int to, std::string parameter, bool value, float duration) {
    // The fields follow declaration order; the closing -1 means no exit time, so the single
    // condition decides when the transition is taken.
    return {from,
            to,
            {{std::move(parameter), value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot, 0.0f}},
            duration,
            -1.0f};
}

AnimatorControllers& AnimatorControllers::Get(Engine& engine) {
    return engine.State<AnimatorControllers>();
}

void AnimatorControllers::Register(AnimatorControllerPtr controller) {
    if (!controller) return;
    // The name is copied out first because the assignment below moves the controller pointer away,
    // leaving nothing to read the name from.
    std::string name = controller->name;
    byName_[std::move(name)] = std::move(controller);
}

AnimatorControllerPtr AnimatorControllers::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    Log::Error("no animator controller named \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace engine
