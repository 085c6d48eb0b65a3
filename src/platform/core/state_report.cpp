/*
 * Keeps one callback per key and calls it on demand, so each answer reflects the state at that
 * moment.
 */
#include "platform/core/state_report.h"

#include "platform/core/engine.h"

namespace engine {

StateReport& StateReport::Get(Engine& engine) {
    return engine.State<StateReport>();
}

void StateReport::Register(std::string key, Reporter reporter) {
    // Registering a key again replaces its earlier reporter.
    reporters_[std::move(key)] = std::move(reporter);
}

void StateReport::Unregister(const std::string& key) {
    reporters_.erase(key);
}

void StateReport::Collect(nlohmann::json& out) const {
    for (auto& [key, reporter] : reporters_) {
        nlohmann::json value = reporter();
        // A skipped key keeps whatever `out` already held under it.
        if (!value.is_null()) out[key] = std::move(value);
    }
}

nlohmann::json StateReport::Read(const std::string& key) const {
    auto it = reporters_.find(key);
    return it == reporters_.end() ? nlohmann::json() : it->second();
}

}  // namespace engine
