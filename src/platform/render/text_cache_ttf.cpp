// The desktop's text: each line rendered by SDL2_ttf from DejaVu Sans.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/render/internal/text_cache.h"
#include "platform/render/internal/utf8.h"

namespace engine {
namespace {

// Line height of DejaVu Sans per point of size, so a line is as tall as asked.
constexpr float kLineSkipPerPoint = 1.164f;

}  // namespace

// The fonts are closed while the library is still up, because a TTF_Font must not outlive
// TTF_Quit. Emptying fonts_ and clearing ready_ makes a second call do nothing.
void TextCache::CloseRasteriser() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    if (ready_) TTF_Quit();
    ready_ = false;
}

bool TextCache::Init(std::string& error) {
    if (TTF_Init() < 0) {
        error = std::string("no font library: ") + TTF_GetError();
        return false;
    }
    // Set before the font check, so that when the file is missing CloseRasteriser still pairs this
    // TTF_Init with a TTF_Quit.
    ready_ = true;
    if (!std::filesystem::exists(kFontRegular)) {
        error = std::string("font missing: ") + kFontRegular;
        return false;
    }
    return true;
}

_TTF_Font* TextCache::Font(int pixels, bool bold) {
    const auto key = std::make_pair(pixels, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Rounded to the nearest point size and never below 1: 24 pixels / 1.164 = 20.6, which becomes
    // 21 points.
    const int points = std::max(1, static_cast<int>(static_cast<float>(pixels) / kLineSkipPerPoint + 0.5f));
    const bool haveBold = bold && std::filesystem::exists(kFontBold);
    TTF_Font* font = TTF_OpenFont(haveBold ? kFontBold : kFontRegular, points);
    // With no bold file, SDL_ttf thickens the regular face instead.
    if (font && bold && !haveBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // A failed open is stored as null too, so the same size and weight is not tried again.
    fonts_[key] = font;
    return font;
}

std::string TextCache::Printable(_TTF_Font* font, const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodepoint(text, i);
        // U+FFFD and characters the font lacks are dropped; the others keep their original bytes.
        if (cp == 0xFFFD || !TTF_GlyphIsProvided32(font, cp)) continue;
        out.append(text, start, i - start);
    }
    return out;
}

bool TextCache::Rasterise(const std::string& text, int pixels, bool bold, Pixels& out) {
    TTF_Font* font = Font(pixels, bold);
    if (!font) return false;
    const std::string shown = Printable(font, text);
    if (shown.empty()) return false;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, shown.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return false;
    // ABGR8888 is a packed format: on a little-endian machine its bytes lie in memory as R, G, B,
    // A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<size_t>(rgba->h));
    // Copied row by row, because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.rgba.data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch, row);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace engine
