#include "platform/render/internal/canvas_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render_shaders.h"

namespace engine {
namespace {

constexpr std::array<const char*, kUiKinds> kUiDefines = {"#define TEXT 1\n",
                                                          "#define PICTURE 1\n",
                                                          "#define SHAPE 1\n",
                                                          "#define SHAPE 2\n",
                                                          "#define SHAPE 3\n",
                                                          "#define SHAPE 1\n#define FILL 1\n",
                                                          "#define SHAPE 2\n#define FILL 1\n",
                                                          "#define SHAPE 3\n#define FILL 1\n",
                                                          "#define TEXT 1\n#define RIM 1\n"};

// Splits a text item into its lines, into `out`.
void Lines(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        out.emplace_back(text, from, end - from);
        from = end + 1;
    }
    if (out.empty()) out.emplace_back();
}

// Steps of the sizes a grown line is made at: four to a doubling, so a number popping in takes a
// few sizes, each drawn once and shared, instead of a new one every frame.
constexpr float kGrownSteps = 4.0f;

// The line height a text is made at: its own size, or for a grown text the step at or above it.
int MadePixels(float pixels, float grown, bool isGrown) {
    if (!isGrown) return std::max(1, static_cast<int>(std::lround(pixels)));
    const float base = pixels / grown;
    const float step = std::ceil(kGrownSteps * std::log2(grown) - 1e-3f) / kGrownSteps;
    return std::max(1, static_cast<int>(std::lround(base * std::exp2(step))));
}

int Column(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Left:
        case TextAlignment::BottomLeft:
            return 0;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return 2;
        default:
            return 1;
    }
}

int Row(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            return 0;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return 2;
        default:
            return 1;
    }
}

}  // namespace

CanvasPass::~CanvasPass() {
    glDeleteBuffers(1, &uiVbo);
    glDeleteVertexArrays(1, &uiVao);
    for (const UiProgram& p : ui) glDeleteProgram(p.id);
}

bool CanvasPass::Init(std::string& error) {
    for (size_t k = 0; k < kUiKinds; ++k) {
        UiProgram& p = ui[k];
        p.id = LinkProgram(Glsl(shaders::kCanvasVertex), Glsl(kUiDefines[k], shaders::kCanvasFragment), error);
        if (!p.id) return false;
        p.screen = glGetUniformLocation(p.id, "uScreen");
        p.pixel = glGetUniformLocation(p.id, "uPixel");
        p.tex = glGetUniformLocation(p.id, "uTex");
        glUseProgram(p.id);
        glUniform1i(p.tex, 0);
    }
    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::array<std::pair<GLint, size_t>, 7> fields = {std::pair<GLint, size_t>{2, offsetof(UiVertex, position)},
                                                            {2, offsetof(UiVertex, local)},
                                                            {2, offsetof(UiVertex, size)},
                                                            {2, offsetof(UiVertex, uv)},
                                                            {4, offsetof(UiVertex, color)},
                                                            {4, offsetof(UiVertex, outline)},
                                                            {4, offsetof(UiVertex, shape)}};
    for (GLuint i = 0; i < fields.size(); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, fields[i].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(fields[i].second));
    }
    glBindVertexArray(0);
    return text.Init(error);
}

namespace {

constexpr size_t kLookBack = 24;  // batches a quad may pass over to join one of its kind

bool Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    return lo.x < hi.x && lo.y < hi.y;
}

}  // namespace

// A rectangle of the canvas, in the latest batch of its program and texture that nothing drawn
// after it covers; else in a new batch on top.
CanvasPass::UiVertex* CanvasPass::UiQuad(UiKind kind, GLuint texture, const Rect& r, const glm::vec4& color,
                                         const glm::vec4& outline, const glm::vec4& shape, glm::vec2 uv0,
                                         glm::vec2 uv1) {
    UiBatch* into = nullptr;
    for (size_t i = batches, passed = 0; i-- > 0 && passed < kLookBack; ++passed) {
        UiBatch& b = uiBatches[i];
        if (b.kind == kind && b.texture == texture) {
            into = &b;
            break;
        }
        if (Overlap(b.bounds, r) &&
            std::any_of(b.quads.begin(), b.quads.end(), [&](const Rect& q) { return Overlap(q, r); }))
            break;
    }
    if (!into) {
        if (batches == uiBatches.size()) uiBatches.emplace_back();
        into = &uiBatches[batches++];
        into->kind = kind;
        into->texture = texture;
        into->vertices.clear();
        into->quads.clear();
        into->bounds = r;
    }
    const glm::vec2 lo = glm::min(into->bounds.min, r.min), hi = glm::max(into->bounds.max(), r.max());
    into->bounds = {lo, hi - lo};
    into->quads.push_back(r);
    const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners) {
        const glm::vec2 local = c * r.size;
        into->vertices.push_back({r.min + local, local, r.size, glm::mix(uv0, uv1, c), color, outline, shape});
    }
    return &into->vertices[into->vertices.size() - 6];
}

void CanvasPass::FlushUi(float pixel, DrawCounts& counts) {
    uiVertices.clear();
    for (size_t i = 0; i < batches; ++i) {
        uiBatches[i].first = uiVertices.size();
        uiVertices.insert(uiVertices.end(), uiBatches[i].vertices.begin(), uiBatches[i].vertices.end());
    }
    if (uiVertices.empty()) {
        batches = 0;
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    const UiProgram* used = nullptr;
    GLuint bound = 0;
    for (size_t i = 0; i < batches; ++i) {
        const UiBatch& b = uiBatches[i];
        UiProgram& p = ui[static_cast<size_t>(b.kind)];
        if (used != &p) {
            glUseProgram(p.id);
            if (p.screenSet != uiScreen) {
                p.screenSet = uiScreen;
                glUniform2f(p.screen, uiScreen.x, uiScreen.y);
            }
            if (p.pixelSet != pixel) {
                p.pixelSet = pixel;
                glUniform1f(p.pixel, pixel);
            }
            used = &p;
        }
        if (b.texture && b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            bound = b.texture;
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.vertices.size()));
        ++counts.drawCalls;
    }
    batches = 0;
}

void CanvasPass::DrawSprite(const CanvasItem& item) {
    if (item.sprite.shape == SpriteShape::Glyph) return;  // the glyph item draws it
    const float shorter = std::min(item.rect.size.x, item.rect.size.y);
    const bool cut = item.fill < 1.0f;
    const UiKind kind = item.sprite.shape == SpriteShape::Rect     ? (cut ? UiKind::RectFill : UiKind::Rect)
                        : item.sprite.shape == SpriteShape::Circle ? (cut ? UiKind::CircleFill : UiKind::Circle)
                                                                   : (cut ? UiKind::RoundFill : UiKind::Round);
    const bool rim = item.sprite.outline.a > 0.0f;
    const glm::vec4 shape(std::clamp(item.sprite.cornerRadius, 0.0f, 0.5f) * shorter,
                          rim ? std::clamp(item.sprite.outlineWidth, 0.0f, 0.5f) * shorter : 0.0f, item.fill,
                          static_cast<float>(item.fillMethod));
    UiQuad(kind, 0, item.rect, item.color, rim ? item.sprite.outline : item.color, shape);
}

void CanvasPass::DrawText(const CanvasItem& item, float pixelsPerUnit, int64_t frame) {
    // Rendered at device pixels for crisp letters, placed in layout units.
    const float wanted = item.fontPixels * pixelsPerUnit;
    const bool grown = std::abs(item.grown - 1.0f) >= 1e-4f && item.grown > 0.0f;
    const int px = MadePixels(wanted, item.grown, grown);
    std::vector<const TextTexture*>& lines = textLines;
    lines.clear();
    float widest = 0.0f, total = 0.0f;
    Lines(item.text, lineTexts);
    for (const std::string& line : lineTexts) {
        const TextTexture* t = text.Line(line, px, item.bold, frame);
        lines.push_back(t);
        const float h = t ? static_cast<float>(t->height) : static_cast<float>(px);
        if (t) widest = std::max(widest, static_cast<float>(t->width));
        total += h;
    }
    // A text at its own size is drawn at whole device pixels; a grown one is scaled from its step.
    float scale = (grown ? wanted / static_cast<float>(px) : 1.0f) / pixelsPerUnit;
    if (item.fit && widest > 0.0f) {
        scale = std::min(scale, item.rect.size.x * 0.92f / widest);
        scale = std::min(scale, item.rect.size.y / std::max(total, 1.0f));
    }
    const int row = Row(item.alignment), column = Column(item.alignment);
    float y = row == 0   ? item.rect.max().y
              : row == 2 ? item.rect.min.y + total * scale
                         : item.rect.center().y + total * scale * 0.5f;
    // A rim of its own, or for light letters a thin dark one, so they read on light buttons too;
    // the shader draws it around the letters in the same quad.
    const bool own = item.sprite.outline.a > 0.0f && item.sprite.outlineWidth > 0.0f;
    const bool light = glm::dot(glm::vec3(item.color), glm::vec3(0.3f, 0.59f, 0.11f)) > 0.6f;
    const glm::vec4 rim = own ? item.sprite.outline : glm::vec4(0.05f, 0.05f, 0.08f, item.color.a * 0.8f);
    for (const TextTexture* t : lines) {
        const float h = (t ? static_cast<float>(t->height) : static_cast<float>(px)) * scale;
        y -= h;
        if (!t) continue;
        const float w = static_cast<float>(t->width) * scale;
        const float x = column == 0   ? item.rect.min.x
                        : column == 2 ? item.rect.max().x - w
                                      : item.rect.center().x - w * 0.5f;
        // The line's top row is its page's first.
        const glm::vec2 uv0(t->u0, t->v1), uv1(t->u1, t->v0);
        const glm::vec2 texel = glm::vec2(t->u1 - t->u0, t->v1 - t->v0) * 0.5f / glm::vec2(t->width, t->height);
        const glm::vec4 inside(t->u0 + texel.x, t->v0 + texel.y, t->u1 - texel.x, t->v1 - texel.y);
        // Whole device pixels, so the letters are not smeared between two.
        const float sx = std::round(x * pixelsPerUnit) / pixelsPerUnit;
        const float sy = std::round(y * pixelsPerUnit) / pixelsPerUnit;
        if (!own && !light) {
            UiQuad(UiKind::Text, t->texture, {{sx, sy}, {w, h}}, item.color, {}, inside, uv0, uv1);
            continue;
        }
        // The rim's width in layout units; the quad grows by it on every side, and so do its
        // texture coordinates, which the shader holds inside the line.
        const float o =
            own ? item.sprite.outlineWidth * item.scale : std::max(1.0f, h * pixelsPerUnit / 18.0f) / pixelsPerUnit;
        const glm::vec2 perUnit = (uv1 - uv0) / glm::vec2(w, h);
        UiVertex* corners = UiQuad(UiKind::RimmedText, t->texture, {{sx - o, sy - o}, {w + 2 * o, h + 2 * o}},
                                   item.color, rim, inside, uv0 - perUnit * o, uv1 + perUnit * o);
        for (int i = 0; i < 6; ++i) corners[i].size = glm::abs(perUnit) * o;
    }
}

// A made picture fitted into the item's rectangle, its own shape kept; false when there is none.
bool CanvasPass::DrawPicture(const CanvasItem& item, const PictureTextures& pictures) {
    auto it = pictures.find(item.picture);
    if (it == pictures.end() || !it->second.texture) return false;
    const PictureTexture& p = it->second;
    const float scale =
        std::min(item.rect.size.x / static_cast<float>(p.width), item.rect.size.y / static_cast<float>(p.height));
    const glm::vec2 size = glm::vec2(p.width, p.height) * scale;
    // Drawn by the device, so its bottom row comes first.
    UiQuad(UiKind::Picture, p.texture, {item.rect.center() - size * 0.5f, size}, item.tint);
    return true;
}

bool CanvasPass::HasPicture(const CanvasItem& item, const PictureTextures& pictures) {
    if (item.picture.empty()) return false;
    auto it = pictures.find(item.picture);
    return it != pictures.end() && it->second.texture;
}

void CanvasPass::Draw(const std::vector<CanvasItem>& canvas, const PictureTextures& pictures, ScreenSize screen,
                      ScreenSize pixels, int64_t frame, bool backdrop, DrawCounts& counts) {
    uiScreen = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    const float pixelsPerUnit =
        screen.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(screen.width) : 1.0f;
    const float pixel = 1.0f / std::max(pixelsPerUnit, 1e-3f);
    for (const CanvasItem& item : canvas) {
        if (item.backdrop != backdrop) continue;
        if (!item.picture.empty() && HasPicture(item, pictures)) {
            // The picture takes the place of its sprite's shape and glyph.
            if (item.kind == CanvasItem::Kind::Sprite) DrawPicture(item, pictures);
        } else if (item.kind == CanvasItem::Kind::Sprite) {
            DrawSprite(item);
        } else {
            DrawText(item, pixelsPerUnit, frame);
        }
    }
    FlushUi(pixel, counts);
    if (!backdrop) text.Trim(frame);
}

}  // namespace engine
