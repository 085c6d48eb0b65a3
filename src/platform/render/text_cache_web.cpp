// The browser's text: lines composed on the CPU from the glyph atlas the native build baked from
// the game's font (/glyphs.bin in the page's data), scaled to the asked line height.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <vector>

#include "platform/render/internal/glyph_atlas.h"
#include "platform/render/internal/text_cache.h"

namespace engine {

namespace {

constexpr const char* kAtlasFile = "/glyphs.bin";

}  // namespace

struct TextCache::Atlas {
    std::vector<glyphs::Face> faces;
    mutable std::set<uint32_t> reported;  // characters already logged as missing
};

void TextCache::CloseRasteriser() {
    atlas_.reset();
    ready_ = false;
}

bool TextCache::Init(std::string& error) {
    std::ifstream in(kAtlasFile, std::ios::binary | std::ios::ate);
    if (!in) {
        error = std::string("glyph atlas missing: ") + kAtlasFile;
        return false;
    }
    // In one read: 2.6 MB a byte at a time cost the start tens of milliseconds.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = std::string("glyph atlas unreadable: ") + kAtlasFile;
        return false;
    }
    auto atlas = std::make_shared<Atlas>();
    if (!glyphs::ParseAtlas(bytes, atlas->faces, error)) return false;
    atlas_ = std::move(atlas);
    ready_ = true;
    return true;
}

bool TextCache::Rasterise(const std::string& text, int pixels, bool bold, Pixels& out) {
    const glyphs::Face* face = glyphs::FaceFor(atlas_->faces, pixels, bold);
    if (!face) return false;
    glyphs::ReportMissingGlyphs(*face, text, atlas_->reported);
    int width = 0;
    const std::vector<uint8_t> coverage = glyphs::Compose(*face, text, width);
    if (width == 0) return false;
    const int h = pixels;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * static_cast<float>(h) /
                                                           static_cast<float>(face->lineHeight))));
    const std::vector<uint8_t> scaled = glyphs::Resample(coverage, width, face->lineHeight, w, h);
    out.width = w;
    out.height = h;
    out.rgba.assign(scaled.size() * 4, 255);
    for (size_t i = 0; i < scaled.size(); ++i) out.rgba[i * 4 + 3] = scaled[i];
    return true;
}

}  // namespace engine
