#pragma once
// Lines of text rendered once into shared atlas pages and kept while they are drawn; a line
// unused for a while is released, and a page whose lines are all gone is filled afresh. Lines on
// one page draw together. Needs a current OpenGL context. The cache is shared; only the rasteriser
// differs: SDL2_ttf with DejaVu Sans on the desktop (text_cache_ttf.cpp), and in the browser
// lines composed from a glyph atlas baked from the same font (text_cache_web.cpp).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace engine {

inline constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct TextTexture {
    unsigned texture = 0;  // the page
    int width = 0;         // [Units: pixels]
    int height = 0;
    // Where the line lies on its page, top row first. [Units: 0..1 of the page]
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    int64_t lastUsed = 0;
    size_t page = 0;
};

class TextCache {
public:
    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False with a line in `error` when the rasteriser or its font is missing.
    bool Init(std::string& error);
    // The texture of one line at a line height of `pixels`; null for an empty line or when
    // rendering fails. Characters the font lacks are left out rather than drawn as boxes.
    const TextTexture* Line(const std::string& text, int pixels, bool bold, int64_t frame);
    // Releases lines not drawn in the last `frames` frames; call it only after this frame's
    // lines are drawn, as an emptied page is written over.
    void Trim(int64_t frame, int64_t frames = 120);
    size_t size() const { return lines_.size(); }
    size_t pages() const { return pages_.size(); }

private:
    // One line as the rasteriser draws it: white letters, their coverage in alpha, rows of
    // `width` pixels top first.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    bool Rasterise(const std::string& text, int pixels, bool bold, Pixels& out);
    void CloseRasteriser();

#ifdef __EMSCRIPTEN__
    struct Atlas;
    std::shared_ptr<const Atlas> atlas_;  // shared: the type stays unknown to the renderer
#else
    _TTF_Font* Font(int pixels, bool bold);
    std::string Printable(_TTF_Font* font, const std::string& text) const;

    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
#endif
    // A page fills in shelves: rows of lines as tall as the first line on them.
    struct Page {
        unsigned texture = 0;
        int width = 0, height = 0;
        int shelfY = 0, shelfHeight = 0, shelfX = 0;
        size_t lines = 0;  // live lines on it
    };
    bool Place(Page& page, int width, int height, int& x, int& y);

    bool ready_ = false;
    std::map<std::tuple<std::string, int, bool>, TextTexture> lines_;
    std::vector<Page> pages_;
};

}  // namespace engine
