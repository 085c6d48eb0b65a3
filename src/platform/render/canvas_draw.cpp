#include "platform/render/canvas_draw.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/internal/canvas_group.h"

namespace engine {
namespace {

Rect ToScreen(const Rect& r, float scale) {
    return {r.min * scale, r.size * scale};
}

bool UnderAnotherCanvas(const SceneObject& o) {
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

float Shade(const SceneObject& o) {
    // The pressed look belongs to the button's own picture and everything on it.
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const Button* b = p->GetComponent<Button>(); b && b->pressed()) return kPressedShade;
    return 1.0f;
}

void AddImage(const Image& image, const Rect& r, float scale, float alpha, float shade, std::vector<CanvasItem>& out) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Sprite;
    item.rect = ToScreen(r, scale);
    // No sprite at all is a plain rectangle of the colour; an unknown name is the rounded default.
    item.sprite = image.sprite.empty() ? SpriteDesc{.shape = SpriteShape::Rect, .cornerRadius = 0.0f}
                                       : SpriteLibrary::Get(image.engine()).Find(image.sprite);
    item.color = image.color * item.sprite.fill;
    item.color = {glm::vec3(item.color) * shade, item.color.a * alpha};
    // A rim fades with its widget, not with the fill: a ring is a clear fill with a rim.
    item.sprite.outline = {glm::vec3(item.sprite.outline) * shade, item.sprite.outline.a * image.color.a * alpha};
    item.picture = item.sprite.picture;
    item.tint = {glm::vec3(image.color) * shade, image.color.a * alpha};
    item.fillMethod = image.fillMethod;
    item.fill = image.fillAmount();
    item.scale = scale;
    if (item.color.a <= 0.0f && item.sprite.outline.a <= 0.0f && item.sprite.glyph.empty() && item.picture.empty())
        return;
    if (item.fill <= 0.0f) return;
    if (item.sprite.shadow.a > 0.0f && item.fill >= 1.0f) {
        // The shadow falls a little down and right, the way the key light throws it.
        CanvasItem shadow = item;
        const float drop = std::min(item.rect.size.x, item.rect.size.y) * 0.03f + 4.0f * scale;
        shadow.rect.min += glm::vec2(drop * 0.5f, -drop);
        shadow.color = {glm::vec3(item.sprite.shadow), item.sprite.shadow.a * image.color.a * alpha};
        shadow.sprite.outline = glm::vec4(0.0f);
        shadow.sprite.glyph.clear();
        shadow.picture.clear();
        out.push_back(shadow);
    }
    out.push_back(item);
    // A glyph fades with its picture and is cut with it only when the picture is whole.
    if (item.fill >= 1.0f) {
        CanvasItem glyphOwner = item;
        glyphOwner.color = {glm::vec3(item.sprite.glyphColor) * shade,
                            item.sprite.glyphColor.a * image.color.a * alpha};
        AddGlyph(glyphOwner, out);
    }
}

void AddText(const Text& text, const Rect& r, float scale, float alpha, float shade, std::vector<CanvasItem>& out) {
    if (text.text.empty() || text.color.a * alpha <= 0.0f) return;
    CanvasItem item;
    item.kind = CanvasItem::Kind::Text;
    item.rect = ToScreen(r, scale);
    item.color = {glm::vec3(text.color) * shade, text.color.a * alpha};
    item.text = text.text;
    item.fontPixels = text.fontSize * scale;
    item.alignment = text.alignment;
    item.bold = text.bold;
    if (text.outline.a > 0.0f && text.outlineWidth > 0.0f) {
        item.sprite.outline = {glm::vec3(text.outline) * shade, text.outline.a * alpha};
        item.sprite.outlineWidth = text.outlineWidth;  // canvas units: `scale` takes it to pixels
    }
    item.scale = scale;
    out.push_back(item);
}

using Backdrop = std::function<bool(const SceneObject&)>;

// `graphics` is room for an object's graphics, used up before the walk goes on to its children.
void Walk(const SceneObject& o, const Rect& parentRect, float scale, const Backdrop& backdrop, bool behind,
          std::vector<Graphic*>& graphics, std::vector<CanvasItem>& out) {
    if (!o.activeInHierarchy()) return;
    behind = behind || (backdrop && backdrop(o));
    const size_t first = out.size();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    const Rect r = rt ? rt->RectInParent(parentRect) : parentRect;
    if (rt) {
        float alpha = -1.0f;
        float shade = 1.0f;
        o.GetComponents(graphics);
        for (const Graphic* g : graphics) {
            if (!g->enabled()) continue;
            if (alpha < 0.0f) {
                alpha = GroupAlpha(o);
                shade = Shade(o);
            }
            if (const Image* image = dynamic_cast<const Image*>(g)) AddImage(*image, r, scale, alpha, shade, out);
            if (const Text* text = dynamic_cast<const Text*>(g)) AddText(*text, r, scale, alpha, shade, out);
        }
    }
    for (size_t i = first; i < out.size(); ++i) out[i].backdrop = behind;
    const size_t own = out.size();
    for (const SceneObject* child : o.children()) Walk(*child, r, scale, backdrop, behind, graphics, out);
    if (!rt) return;
    // Pictures scale about the widget's centre; the layout and the hit test stay as they are.
    // A widget's scale grows what lies on it (a panel popping in over its own dim backdrop); a
    // held button sinks as a whole.
    const glm::vec2 centre = ToScreen(r, scale).center();
    auto grow = [&](size_t from, float by) {
        if (by == 1.0f || !(by > 0.0f)) return;
        for (size_t i = from; i < out.size(); ++i) {
            out[i].rect.min = centre + (out[i].rect.min - centre) * by;
            out[i].rect.size *= by;
            out[i].fontPixels *= by;
            out[i].grown *= by;
            out[i].scale *= by;
        }
    };
    grow(own, o.localScale().x);
    if (const Button* b = o.GetComponent<Button>(); b && b->pressed()) grow(first, kPressedScale);
}

}  // namespace

void AddGlyph(const CanvasItem& sprite, std::vector<CanvasItem>& out) {
    if (sprite.sprite.glyph.empty() || sprite.color.a <= 0.0f) return;
    CanvasItem g;
    g.kind = CanvasItem::Kind::Text;
    g.rect = sprite.rect;
    g.color = sprite.color;
    g.text = sprite.sprite.glyph;
    g.fontPixels = std::min(sprite.rect.size.x, sprite.rect.size.y) * 0.5f;
    g.alignment = TextAlignment::Center;
    g.bold = true;
    g.picture = sprite.picture;
    out.push_back(g);
}

void CollectCanvas(Engine& engine, std::vector<CanvasItem>& out, const Backdrop& backdrop) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !UnderAnotherCanvas(c->object())) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    std::vector<Graphic*> graphics;
    for (const Canvas* c : canvases)
        Walk(c->object(), Rect{{0.0f, 0.0f}, c->size()}, c->scaleFactor(), backdrop, false, graphics, out);
}

}  // namespace engine
