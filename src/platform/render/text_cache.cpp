#include "platform/render/text_cache.h"

#include "platform/render/utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>

namespace engine {
namespace {

// Line height of DejaVu Sans per point of size, so a line is as tall as asked.
constexpr float kLineSkipPerPoint = 1.164f;

}  // namespace

TextCache::~TextCache() {
    for (auto& [key, line] : lines_) glDeleteTextures(1, &line.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

bool TextCache::Init(std::string& error) {
    if (TTF_Init() < 0) {
        error = std::string("no font library: ") + TTF_GetError();
        return false;
    }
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
    const int points = std::max(1, static_cast<int>(static_cast<float>(pixels) / kLineSkipPerPoint + 0.5f));
    const bool haveBold = bold && std::filesystem::exists(kFontBold);
    TTF_Font* font = TTF_OpenFont(haveBold ? kFontBold : kFontRegular, points);
    if (font && bold && !haveBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

std::string TextCache::Printable(_TTF_Font* font, const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const uint32_t cp = NextCodepoint(text, i);
        if (cp == 0xFFFD || !TTF_GlyphIsProvided32(font, cp)) continue;
        out.append(text, start, i - start);
    }
    return out;
}

const TextTexture* TextCache::Line(const std::string& text, int pixels, bool bold, int64_t frame) {
    if (!ready_ || text.empty() || pixels <= 0) return nullptr;
    pixels = std::min(pixels, 512);
    const auto key = std::make_tuple(text, pixels, bold);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    TTF_Font* font = Font(pixels, bold);
    if (!font) return nullptr;
    const std::string shown = Printable(font, text);
    if (shown.empty()) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, shown.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    TextTexture line;
    line.width = rgba->w;
    line.height = rgba->h;
    line.lastUsed = frame;
    glGenTextures(1, &line.texture);
    glBindTexture(GL_TEXTURE_2D, line.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &lines_.emplace(key, line).first->second;
}

void TextCache::Trim(int64_t frame, int64_t frames) {
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame - it->second.lastUsed > frames) {
            glDeleteTextures(1, &it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
