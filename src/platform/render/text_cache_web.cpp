// The browser's text: lines composed on the CPU from the glyph atlas the native build baked from
// the game's font (/glyphs.bin in the page's data), scaled to the asked line height and uploaded as
// one texture each, so the renderer draws them exactly as it draws the desktop's lines.
#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/glyph_atlas.h"

namespace engine {

namespace {

constexpr const char* kAtlasFile = "/glyphs.bin";

}  // namespace

struct TextCache::Atlas {
    std::vector<glyphs::Face> faces;
};

TextCache::~TextCache() {
    for (auto& [key, line] : lines_) glDeleteTextures(1, &line.texture);
}

bool TextCache::Init(std::string& error) {
    std::ifstream in(kAtlasFile, std::ios::binary);
    if (!in) {
        error = std::string("glyph atlas missing: ") + kAtlasFile;
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto atlas = std::make_shared<Atlas>();
    if (!glyphs::ParseAtlas(bytes, atlas->faces, error)) return false;
    atlas_ = std::move(atlas);
    ready_ = true;
    return true;
}

const TextTexture* TextCache::Line(const std::string& text, int pixels, bool bold, int64_t frame) {
    if (!ready_ || text.empty() || pixels <= 0) return nullptr;
    pixels = std::min(pixels, 512);
    const auto key = std::make_tuple(text, pixels, bold);
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    const glyphs::Face* face = glyphs::FaceFor(atlas_->faces, pixels, bold);
    if (!face) return nullptr;
    int width = 0;
    const std::vector<uint8_t> coverage = glyphs::Compose(*face, text, width);
    if (width == 0) return nullptr;
    const int h = pixels;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * static_cast<float>(h) /
                                                           static_cast<float>(face->lineHeight))));
    const std::vector<uint8_t> scaled = glyphs::Resample(coverage, width, face->lineHeight, w, h);
    std::vector<uint8_t> rgba(scaled.size() * 4, 255);
    for (size_t i = 0; i < scaled.size(); ++i) rgba[i * 4 + 3] = scaled[i];
    TextTexture line;
    line.width = w;
    line.height = h;
    line.lastUsed = frame;
    glGenTextures(1, &line.texture);
    glBindTexture(GL_TEXTURE_2D, line.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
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
