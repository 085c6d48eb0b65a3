#include "platform/core/state_report.h"

#include <map>

namespace engine {
namespace {
std::map<std::string, StateReport::Reporter>& Reporters() {
    static std::map<std::string, StateReport::Reporter> reporters;
    return reporters;
}
}  // namespace

void StateReport::Register(std::string key, Reporter reporter) { Reporters()[std::move(key)] = std::move(reporter); }

void StateReport::Unregister(const std::string& key) { Reporters().erase(key); }

void StateReport::Collect(nlohmann::json& out) {
    for (auto& [key, reporter] : Reporters()) {
        nlohmann::json value = reporter();
        if (!value.is_null()) out[key] = std::move(value);
    }
}

nlohmann::json StateReport::Get(const std::string& key) {
    auto it = Reporters().find(key);
    return it == Reporters().end() ? nlohmann::json() : it->second();
}

}  // namespace engine
