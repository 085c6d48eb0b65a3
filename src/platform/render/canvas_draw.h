#pragma once
// The user interface of a frame as plain data, in draw order and screen pixels (origin
// bottom-left, y up): canvases from the lowest sortOrder up, each walked parent first, earlier
// siblings first, as the pointer's hit test sees them.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"

namespace engine {

class Engine;

struct CanvasItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    Rect rect;              // [Units: screen pixels]
    glm::vec4 color{1.0f};  // final colour: the widget's, its sprite's and its groups' alpha
    // Sprite
    SpriteDesc sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fill = 1.0f;
    float scale = 1.0f;  // canvas units to pixels, for outlines and corners
    // The sprite's made picture (see SpriteDesc::picture), on its sprite and on its glyph, and
    // the widget's own colour and fade the picture takes.
    std::string picture;
    glm::vec4 tint{1.0f};
    // Text
    std::string text;
    float fontPixels = 0.0f;  // line height [Units: screen pixels]
    // How much the widgets it lies on have grown or shrunk it (a pop, a held button), already in
    // fontPixels: text drawn at a passing size is scaled from a few sizes rather than made anew.
    float grown = 1.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    bool fit = true;  // shrink to fit the rectangle rather than spill out of it
    // A text's rim, when it has one, rides in sprite.outline and sprite.outlineWidth (canvas
    // units, times `scale`).
    bool backdrop = false;  // drawn behind the 3D view (see ArtLibrary::SetBackdrop)
};

// A held button is drawn darker, so a press shows before its release clicks.
inline constexpr float kPressedShade = 0.75f;
// ... and a little smaller, as if pushed into the screen.
inline constexpr float kPressedScale = 0.94f;

// Widgets for which `backdrop` answers true, with everything under them, are marked as backdrop.
void CollectCanvas(Engine& engine, std::vector<CanvasItem>& out,
                   const std::function<bool(const SceneObject&)>& backdrop = {});

// A sprite's glyph as a centred text item over `sprite` (nothing when it has none).
void AddGlyph(const CanvasItem& sprite, std::vector<CanvasItem>& out);

}  // namespace engine
