#pragma once
// Templates ("prefabs"): builders of object trees registered under resource paths such as
// "Prefabs/Zombie/Zombie_Farmer". A builder creates a fresh tree each time it is called.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

using TemplateBuilder = std::function<SceneObject&(Engine&)>;

// A reference to a template, as a scene setting holds it.
struct Template {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    friend bool operator==(const Template&, const Template&) = default;
};

class Templates {
public:
    static Templates& Get(Engine& engine);

    void Register(std::string path, TemplateBuilder builder);
    bool Has(std::string_view path) const;
    // Builds one instance inside an open build, so its components wake once it is complete.
    // Null (and a logged error) for an unknown path.
    SceneObject* Build(Engine& into, std::string_view path) const;
    // Build from the templates of the engine it builds into.
    static SceneObject* Instantiate(Engine& engine, std::string_view path) { return Get(engine).Build(engine, path); }

private:
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace engine
