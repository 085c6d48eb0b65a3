#pragma once
// Sprites are names; the renderer draws each from a procedural description. The game may use any
// name: one that nobody registered draws as a plain white rounded rectangle (tinted by its
// image's colour). Registering a name again replaces its description.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>

namespace engine {

enum class SpriteShape { RoundedRect, Rect, Circle, Glyph };

struct SpriteDesc {
    SpriteShape shape = SpriteShape::RoundedRect;
    glm::vec4 fill{1.0f, 1.0f, 1.0f, 1.0f};     // RGBA, multiplied by the image's colour
    glm::vec4 outline{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0: no outline
    float outlineWidth = 0.0f;                  // [Units: fraction of the shorter side] [Limit: 0..0.5]
    float cornerRadius = 0.2f;  // RoundedRect only [Units: fraction of the shorter side] [Limit: 0..0.5]
    std::string glyph{};        // icon text drawn centred over the shape (UTF-8), may be empty
    glm::vec4 glyphColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 shadow{0.0f, 0.0f, 0.0f, 0.0f};  // a drop shadow of the shape below it; alpha 0: none
    // A picture the renderer made (a model rendered off screen), fitted into the widget in place
    // of the shape and glyph; where it has not been made (no window) the shape and glyph stand in.
    std::string picture{};
};

class Engine;

class SpriteLibrary {
public:
    static SpriteLibrary& Get(Engine& engine);

    void Register(std::string name, SpriteDesc desc);
    bool Has(std::string_view name) const;
    // The registered description, or the plain rounded rectangle.
    SpriteDesc Find(std::string_view name) const;
    void Clear();

private:
    std::map<std::string, SpriteDesc, std::less<>> table_;
};

}  // namespace engine
