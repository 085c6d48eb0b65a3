/*
 * Keeps a table of builders by path in the engine's state, and runs the chosen one inside an open
 * build to make a tree.
 */
#include "platform/pool/templates.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {

Templates& Templates::Get(Engine& engine) {
    return engine.State<Templates>();
}

void Templates::Register(std::string path, TemplateBuilder builder) {
    // Registering a path again replaces its earlier builder.
    builders_[std::move(path)] = std::move(builder);
}

bool Templates::Has(std::string_view path) const {
    return builders_.find(path) != builders_.end();
}

SceneObject* Templates::Build(Engine& into, std::string_view path) const {
    // The map's transparent comparison looks up the view without copying it.
    auto it = builders_.find(path);
    if (it == builders_.end()) {
        Log::Error("unknown template: " + std::string(path));
        return nullptr;
    }
    into.BeginBuild();
    SceneObject& o = it->second(into);
    into.EndBuild();
    return &o;
}

}  // namespace engine
