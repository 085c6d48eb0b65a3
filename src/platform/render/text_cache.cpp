#include "platform/render/text_cache.h"

#include <algorithm>

#include "platform/render/gl.h"

namespace engine {

TextCache::~TextCache() {
    for (auto& [key, line] : lines_) glDeleteTextures(1, &line.texture);
    CloseRasteriser();
}

const TextTexture* TextCache::Line(const std::string& text, int pixels, bool bold, int64_t frame) {
    if (!ready_ || text.empty() || pixels <= 0) return nullptr;
    pixels = std::min(pixels, 512);
    const auto key = std::make_tuple(text, pixels, bold);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    Pixels drawn;
    if (!Rasterise(text, pixels, bold, drawn) || drawn.width <= 0 || drawn.height <= 0) return nullptr;
    TextTexture line;
    line.width = drawn.width;
    line.height = drawn.height;
    line.lastUsed = frame;
    glGenTextures(1, &line.texture);
    glBindTexture(GL_TEXTURE_2D, line.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, drawn.width, drawn.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 drawn.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
