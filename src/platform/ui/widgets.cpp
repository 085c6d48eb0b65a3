/*
 * Builds widgets in layers: a rectangle is created under its parent, graphics and controls are
 * added to it, and labelled buttons and sliders get a child rectangle made the same way. Each
 * rectangle copies its parent's layer when it is created, so widgets built under a canvas from
 * MakeCanvas take its layer 5. The object answered can serve as the parent of the next call.
 */
#include "platform/ui/widgets.h"

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace engine::ui {
namespace {

SceneObject& MakeRect(Engine& engine, SceneObject& parent, std::string name, const RectLayout& layout) {
    SceneObject& o = engine.CreateObject(std::move(name), &parent);
    o.SetLayer(parent.layer());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = layout.anchorMin;
    rt.anchorMax = layout.anchorMax;
    rt.pivot = layout.pivot;
    rt.sizeDelta = layout.size;
    rt.SetAnchoredPosition(layout.position);
    return o;
}

Image& AddImage(SceneObject& o, std::string sprite, glm::vec4 color) {
    auto& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    return image;
}

}  // namespace

RectLayout Stretch() {
    // The zero size has to be given: size is a delta on the anchored area, so the default of 100
    // would make the rectangle 100 units larger than its parent on both axes.
    return {.anchorMin = {0.0f, 0.0f}, .anchorMax = {1.0f, 1.0f}, .size = {0.0f, 0.0f}};
}

RectLayout Centered(glm::vec2 position, glm::vec2 size) {
    // Anchors and pivot keep their 0.5 defaults, so the position runs from the parent's centre to
    // the widget's own.
    return {.position = position, .size = size};
}

SceneObject& MakeCanvas(Engine& engine, std::string name) {
    SceneObject& o = engine.CreateObject(std::move(name));
    o.SetLayer(5);  // the UI layer, so 3D ray casts with a mask can leave it out
    o.AddComponent<Canvas>();
    o.AddComponent<RectTransform>().Stretch();
    return o;
}

SceneObject& MakePanel(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect) {
    return MakeRect(engine, parent, std::move(name), rect);
}

SceneObject& MakeImage(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                       std::string sprite, glm::vec4 color) {
    SceneObject& o = MakeRect(engine, parent, std::move(name), rect);
    AddImage(o, std::move(sprite), color);
    return o;
}

SceneObject& MakeText(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect, std::string text,
                      float fontSize, glm::vec4 color, TextAlignment alignment) {
    SceneObject& o = MakeRect(engine, parent, std::move(name), rect);
    auto& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = alignment;
    return o;
}

SceneObject& MakeButton(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                        std::string sprite, std::string label) {
    SceneObject& o = MakeImage(engine, parent, std::move(name), rect, std::move(sprite));
    o.AddComponent<Button>();
    // The font size comes from the size delta: a height of 160 gives 160 * 0.45 = 72. A layout
    // stretched in height with a delta of 0 gives 0, so a labelled button needs its height in
    // size.y.
    if (!label.empty()) MakeText(engine, o, "Text", Stretch(), std::move(label), rect.size.y * 0.45f);
    return o;
}

SceneObject& MakeSlider(Engine& engine, SceneObject& parent, std::string name, const RectLayout& rect,
                        std::string backgroundSprite, std::string fillSprite, float minValue, float maxValue,
                        float value) {
    SceneObject& o = MakeRect(engine, parent, std::move(name), rect);
    AddImage(o, std::move(backgroundSprite), {0.2f, 0.2f, 0.2f, 1.0f}).raycastTarget = false;
    SceneObject& fill = MakeRect(engine, o, "Fill", Stretch());
    Image& fillImage = AddImage(fill, std::move(fillSprite), {1.0f, 1.0f, 1.0f, 1.0f});
    fillImage.raycastTarget = false;
    auto& slider = o.AddComponent<Slider>();
    slider.fillImage.Reset(&fillImage);
    // The range goes in before the value, so the value is set against the caller's limits and not
    // the slider's initial ones.
    slider.SetRange(minValue, maxValue);
    slider.SetValue(value);
    return o;
}

}  // namespace engine::ui
