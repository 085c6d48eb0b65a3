#pragma once
// The canvas: widgets' rectangles, round shapes, pictures and text lines, in hit-test order.
// Consecutive items of one program and texture share one vertex buffer and one draw.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/canvas_draw.h"
#include "platform/render/internal/gl_objects.h"
#include "platform/render/internal/text_cache.h"

namespace engine {

// A model's picture drawn off screen (see ModelPictures), by the model's name.
struct PictureTexture {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t serial = 0;
};
using PictureTextures = std::map<std::string, PictureTexture, std::less<>>;

// One small program per kind of canvas item rather than one with branches: the software
// rasteriser runs every branch of a shader for every pixel, so the general one cost the price of
// all its shapes at once.
enum class UiKind { Text, Picture, Rect, Round, Circle, RectFill, RoundFill, CircleFill, RimmedText };
constexpr size_t kUiKinds = 9;
class CanvasPass {
public:
    CanvasPass() = default;
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;
    ~CanvasPass();

    // The programs, and the text cache (false when the font is missing).
    bool Init(std::string& error);
    // The items with this `backdrop` flag, at `screen` layout size onto `pixels`.
    void Draw(const std::vector<CanvasItem>& canvas, const PictureTextures& pictures, ScreenSize screen,
              ScreenSize pixels, int64_t frame, bool backdrop, DrawCounts& counts);

private:
    struct UiVertex {
        glm::vec2 position;  // [Units: screen pixels]
        glm::vec2 local;     // from the item's corner
        glm::vec2 size;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 outline;
        glm::vec4 shape;  // corner radius, rim width, fill, fill method; for text, its texels on the page
    };
    struct UiProgram {
        GLuint id = 0;
        GLint screen = -1, pixel = -1, tex = -1;
        glm::vec2 screenSet{-1.0f};  // the uniforms' values, sent again only when they change
        float pixelSet = -1.0f;
    };
    // One draw: quads of one program and one texture. A quad joins an earlier batch of its kind
    // when nothing drawn since then overlaps it, so what lies on top still does, in fewer draws.
    struct UiBatch {
        UiKind kind = UiKind::Rect;
        GLuint texture = 0;
        std::vector<UiVertex> vertices;
        std::vector<Rect> quads;
        Rect bounds;
        size_t first = 0;  // into the uploaded corners
    };

    // The quad's six corners, which the caller may still touch up.
    UiVertex* UiQuad(UiKind kind, GLuint texture, const Rect& r, const glm::vec4& color, const glm::vec4& outline = {},
                     const glm::vec4& shape = {}, glm::vec2 uv0 = {0, 0}, glm::vec2 uv1 = {1, 1});
    void FlushUi(float pixel, DrawCounts& counts);
    void DrawSprite(const CanvasItem& item);
    void DrawText(const CanvasItem& item, float pixelsPerUnit, int64_t frame);
    bool DrawPicture(const CanvasItem& item, const PictureTextures& pictures);
    static bool HasPicture(const CanvasItem& item, const PictureTextures& pictures);

    std::array<UiProgram, kUiKinds> ui{};
    std::vector<UiVertex> uiVertices;
    std::vector<UiBatch> uiBatches;  // the first `batches` are this pass's; the rest keep their room
    size_t batches = 0;
    std::vector<std::string> lineTexts;  // the text item's lines, kept between items
    std::vector<const TextTexture*> textLines;
    glm::vec2 uiScreen{1.0f};
    GLuint uiVao = 0, uiVbo = 0;
    TextCache text;
};

}  // namespace engine
