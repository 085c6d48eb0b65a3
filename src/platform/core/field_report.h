#pragma once
// How a component shows its widget, panel and sound fields to tools ("Component.field").
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

class SceneObject;
class Component;

class FieldReport {
public:
    virtual ~FieldReport() = default;
    // A widget or panel held by the field: its active flag and what its components describe.
    virtual void Widget(std::string_view field, const SceneObject* object) = 0;
    // A single component held by the field (an audio source, a slider).
    virtual void Part(std::string_view field, const Component* component) = 0;
};

}  // namespace engine
