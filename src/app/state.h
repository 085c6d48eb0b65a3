#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {
class Engine;
}

namespace app {
class Driver;

// Starts keeping the log lines that `state` reports, for as long as the engine lives.
void StartLogCapture(engine::Engine& engine);
// The driver's `state`: scene, frame, time, every registered reporter, ui, log.
void CollectState(engine::Engine& engine, nlohmann::json& out);
// {"Component.field": {"active": ..., ...}} for every screen component of the scene.
nlohmann::json CollectUi(engine::Engine& engine);
// The one entry of CollectUi named "Component.field" (null when no component reports it), at the
// cost of that field alone: `until` asks it every frame.
nlohmann::json CollectUiField(engine::Engine& engine, std::string_view name);
// Commands that need the game's facilities (press, clock, ads).
void RegisterExtraCommands(Driver& driver, engine::Engine& engine);
}  // namespace app
