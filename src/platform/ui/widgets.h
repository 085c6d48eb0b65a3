#pragma once
// Short builders for scene layouts. Each creates a child object of `parent` with a RectTransform
// laid out by `rect` and the widget's components, and answers the new object.
//
//   SceneObject& canvas = ui::MakeCanvas(e);
//   SceneObject& play = ui::MakeButton(e, canvas, "bPlay",
//       {.anchorMin = {0.5f, 0.f}, .anchorMax = {0.5f, 0.f}, .position = {0, 300}, .size = {500, 160}},
//       "iButton", "PLAY");
//   play.GetComponent<Button>()->Bind("UIHomeManager.PressButtonPlay", home, &UIHomeManager::PressButtonPlay);
#include <glm/glm.hpp>
#include <string>

#include "platform/ui/text.h"

namespace engine {

class Engine;
class SceneObject;

namespace ui {

// Where a widget sits in its parent; the fields mean what they mean on RectTransform.
struct RectLayout {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};  // anchored position
    glm::vec2 size{100.0f, 100.0f};  // size delta
};

// Covers the whole parent.
RectLayout Stretch();
// A fixed size at an anchored position from the parent's centre.
RectLayout Centered(glm::vec2 position, glm::vec2 size);

// A root object with a Canvas and its full-screen RectTransform.
SceneObject& MakeCanvas(Engine& engine, std::string name = "Canvas");
// A rectangle with nothing drawn (a group to show, hide or fade).
SceneObject& MakePanel(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect = Stretch());
SceneObject& MakeImage(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                       std::string sprite, glm::vec4 color = {1.0f, 1.0f, 1.0f, 1.0f});
SceneObject& MakeText(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect, std::string text,
                      float fontSize = 48.0f, glm::vec4 color = {1.0f, 1.0f, 1.0f, 1.0f},
                      TextAlignment alignment = TextAlignment::Center);
// An Image with a Button; a non-empty label adds a stretched child Text named "Text".
SceneObject& MakeButton(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                        std::string sprite, std::string label = {});
// A background Image with a Slider, and a stretched child Image "Fill" (horizontal fill) that
// shows the value.
SceneObject& MakeSlider(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                        std::string backgroundSprite = {}, std::string fillSprite = {}, float minValue = 0.0f,
                        float maxValue = 1.0f, float value = 0.0f);

}  // namespace ui
}  // namespace engine
