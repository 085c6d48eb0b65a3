#pragma once
// Screens described as data: a layout file is a widget tree (names, rectangles with anchors,
// sprites, texts, colours), which component field each widget fills and which handler each
// button calls, both named "Component.name" as the tools name them.
//
//   {"widgets": [
//     {"name": "bPlay", "anchor": [0.5, 0], "pos": [0, 380], "size": [560, 170],
//      "sprite": "iButtonPlay", "label": "PLAY", "button": "UIHomeManager.PressButtonPlay"},
//     {"name": "tGold", "anchor": [0, 1], "pos": [280, -80], "size": [300, 90],
//      "text": "0", "fontSize": 64, "color": "#FFD633", "field": "UIHomeManager.tGold"}]}
//
// Widget keys: name; anchor (one point) or anchorMin + anchorMax, pivot, pos, size, or
// stretch (true or [left, bottom, right, top] insets; the default when no rectangle is given);
// sprite, color, raycast, fillMethod, fillAmount (an Image); text, fontSize, color, align, bold
// (a Text); label (a button's stretched child Text "Text"); button (the handler); slider
// ({"fillSprite", "fillColor", "min", "max", "value"}); field (one name or a list); component
// (components the scene adds to this widget, one name or a list; names may point at them); active;
// children. Unknown keys are errors, so a typo never silently drops a setting.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_report.h"

namespace engine {
class Engine;
class SceneObject;
class Component;
}  // namespace engine

namespace engine::ui {

struct LayoutFile {
    std::string path;  // as given; errors name its file name
    nlohmann::json root;
};

// The components a layout may name, by their table's name.
class LayoutBindings {
public:
    using Factory = std::function<Component&(SceneObject&)>;

    // An existing component: C::Fields() names it.
    template <class C>
    LayoutBindings& Use(C& component) {
        targets_.push_back({&C::Fields(), &component, nullptr});
        return *this;
    }
    // A component the layout places with "component": its name.
    template <class C>
    LayoutBindings& Place(std::function<void(C&)> setUp = {}) {
        targets_.push_back({&C::Fields(), nullptr, [setUp](SceneObject& o) -> Component& {
                                C& c = o.AddComponent<C>();
                                if (setUp) setUp(c);
                                return c;
                            }});
        return *this;
    }

    struct Target {
        const FieldTable* fields;
        Component* component;  // null until placed
        Factory factory;
    };
    std::vector<Target>& targets() { return targets_; }

private:
    std::vector<Target> targets_;
};

// Layouts past these are refused with an error naming the file: a screen is a few dozen KiB and a
// handful of widgets deep, and the tree is built by recursion.
inline constexpr std::size_t kMaxLayoutBytes = 4u << 20;
inline constexpr int kMaxLayoutDepth = 32;

// Reads and parses a layout; false with a one-line error naming the file.
bool ReadLayout(const std::string& path, LayoutFile& out, std::string& error);
// Checks every key and every component, field and handler name against the tables, without
// building anything: "home.json: TopBar/bSetting: no handler UIHomeManager.PressButtonSettings".
bool CheckLayout(const LayoutFile& layout, const std::vector<const FieldTable*>& tables, std::string& error);
// Builds the widget tree under `parent`, fills the fields and binds the buttons. Answers false
// with the same one-line errors as CheckLayout (the tree built so far stays).
bool BuildLayout(Engine& engine, SceneObject& parent, const LayoutFile& layout, LayoutBindings& bindings,
                 std::string& error);

// The layout files read since the last Clear, with their modification times, so the window can
// rebuild a screen when one changes on disk.
class LayoutWatch {
public:
    static void Note(const std::string& path);
    // True once per change of any noted file since it was noted.
    static bool Changed();
    static void Clear();
};

}  // namespace engine::ui
