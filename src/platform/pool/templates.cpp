#include "platform/pool/templates.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {
std::map<std::string, TemplateBuilder, std::less<>>& Registry() {
    static std::map<std::string, TemplateBuilder, std::less<>> registry;
    return registry;
}
}  // namespace

void Templates::Register(std::string path, TemplateBuilder builder) { Registry()[std::move(path)] = std::move(builder); }

bool Templates::Has(std::string_view path) { return Registry().find(path) != Registry().end(); }

SceneObject* Templates::Instantiate(Engine& engine, std::string_view path) {
    auto it = Registry().find(path);
    if (it == Registry().end()) {
        Log::Error("unknown template: " + std::string(path));
        return nullptr;
    }
    engine.BeginBuild();
    SceneObject& o = it->second(engine);
    engine.EndBuild();
    return &o;
}

std::vector<std::string> Templates::Paths() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

}  // namespace engine
