#pragma once
// Where a finger can press a button: a point of its rectangle where the button is the topmost
// thing a press reaches.
#include <optional>

#include <glm/glm.hpp>

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace app {

// The middle first, then around it (a badge may cover part of a button); none while the button
// cannot be clicked or something covers it at every such point on screen.
std::optional<glm::vec2> TapPointOf(engine::Engine& engine, const engine::Button& button);

}  // namespace app
