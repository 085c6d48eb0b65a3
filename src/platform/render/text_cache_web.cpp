// The browser's text: lines composed on the CPU from the glyph atlas the native build baked from
// the game's font (/glyphs.bin in the page's data), scaled to the asked line height and uploaded as
// one texture each, so the renderer draws them exactly as it draws the desktop's lines.
#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/utf8.h"

namespace engine {

namespace {

constexpr const char* kAtlasFile = "/glyphs.bin";

struct Glyph {
    uint16_t x, y, w, h;
    int16_t left, advance;
};

struct Face {
    bool bold = false;
    int lineHeight = 0;
    int sheetWidth = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::vector<uint8_t> sheet;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool Ok(size_t n) const { return pos_ + n <= bytes_.size(); }
    uint32_t U(size_t n) {
        uint32_t v = 0;
        for (size_t k = 0; k < n; ++k) v |= static_cast<uint32_t>(bytes_[pos_ + k]) << (8 * k);
        pos_ += n;
        return v;
    }
    size_t pos() const { return pos_; }
    void Skip(size_t n) { pos_ += n; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

bool ParseAtlas(const std::vector<uint8_t>& bytes, std::vector<Face>& faces, std::string& error) {
    Reader r(bytes);
    if (!r.Ok(12) || r.U(4) != 0x41474852 || r.U(4) != 1) {
        error = "the glyph atlas is not one this build reads";
        return false;
    }
    const uint32_t count = r.U(4);
    for (uint32_t f = 0; f < count; ++f) {
        if (!r.Ok(13)) break;
        Face face;
        face.bold = r.U(1) != 0;
        face.lineHeight = static_cast<int>(r.U(2));
        r.Skip(2);  // ascent: the bitmaps are as tall as the line already
        const uint32_t glyphs = r.U(4);
        face.sheetWidth = static_cast<int>(r.U(2));
        const size_t sheetHeight = r.U(2);
        if (!r.Ok(glyphs * 16u)) break;
        for (uint32_t g = 0; g < glyphs; ++g) {
            const uint32_t cp = r.U(4);
            Glyph glyph{};
            glyph.x = static_cast<uint16_t>(r.U(2));
            glyph.y = static_cast<uint16_t>(r.U(2));
            glyph.w = static_cast<uint16_t>(r.U(2));
            glyph.h = static_cast<uint16_t>(r.U(2));
            glyph.left = static_cast<int16_t>(r.U(2));
            glyph.advance = static_cast<int16_t>(r.U(2));
            face.glyphs[cp] = glyph;
        }
        const size_t sheetBytes = static_cast<size_t>(face.sheetWidth) * sheetHeight;
        if (!r.Ok(sheetBytes)) break;
        face.sheet.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.pos()),
                          bytes.begin() + static_cast<std::ptrdiff_t>(r.pos() + sheetBytes));
        r.Skip(sheetBytes);
        faces.push_back(std::move(face));
    }
    if (faces.size() != count) {
        error = "the glyph atlas is cut short";
        return false;
    }
    return true;
}

// Coverage of one line at the face's own height; width 0 when nothing of it is in the atlas.
std::vector<uint8_t> Compose(const Face& face, const std::string& text, int& width) {
    std::vector<const Glyph*> shown;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        // Characters the font lacks are left out rather than drawn as boxes, as on the desktop.
        auto it = face.glyphs.find(cp);
        if (it != face.glyphs.end()) shown.push_back(&it->second);
    }
    int pen = 0, right = 0, leftmost = 0;
    for (const Glyph* g : shown) {
        leftmost = std::min(leftmost, pen + g->left);
        right = std::max(right, std::max(pen + g->advance, pen + g->left + g->w));
        pen += g->advance;
    }
    width = right - leftmost;
    const int h = face.lineHeight;
    std::vector<uint8_t> out(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(h), 0);
    if (width <= 0 || shown.empty()) {
        width = 0;
        return out;
    }
    pen = -leftmost;
    for (const Glyph* g : shown) {
        const int x0 = pen + g->left;
        for (int y = 0; y < std::min<int>(g->h, h); ++y)
            for (int x = 0; x < g->w; ++x) {
                const int ox = x0 + x;
                if (ox < 0 || ox >= width) continue;
                uint8_t& dst = out[static_cast<size_t>(y * width + ox)];
                const uint8_t src = face.sheet[static_cast<size_t>((g->y + y) * face.sheetWidth + g->x + x)];
                dst = std::max(dst, src);
            }
        pen += g->advance;
    }
    return out;
}

// Area-weighted resampling, so small lines keep their strokes instead of dropping pixels.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh), 0);
    const float fx = static_cast<float>(sw) / static_cast<float>(dw);
    const float fy = static_cast<float>(sh) / static_cast<float>(dh);
    for (int y = 0; y < dh; ++y) {
        const float y0 = static_cast<float>(y) * fy, y1 = y0 + fy;
        for (int x = 0; x < dw; ++x) {
            const float x0 = static_cast<float>(x) * fx, x1 = x0 + fx;
            float sum = 0.0f, area = 0.0f;
            for (int sy = static_cast<int>(y0); sy < std::min(sh, static_cast<int>(std::ceil(y1))); ++sy) {
                const float wy = std::min(y1, static_cast<float>(sy + 1)) - std::max(y0, static_cast<float>(sy));
                for (int sx = static_cast<int>(x0); sx < std::min(sw, static_cast<int>(std::ceil(x1))); ++sx) {
                    const float wx = std::min(x1, static_cast<float>(sx + 1)) - std::max(x0, static_cast<float>(sx));
                    sum += wx * wy * src[static_cast<size_t>(sy * sw + sx)];
                    area += wx * wy;
                }
            }
            out[static_cast<size_t>(y * dw + x)] = static_cast<uint8_t>(area > 0.0f ? std::lround(sum / area) : 0);
        }
    }
    return out;
}

}  // namespace

struct TextCache::Atlas {
    std::vector<Face> faces;

    // The smallest face at or above the height, so lines are only ever scaled down; else the largest.
    const Face* FaceFor(int pixels, bool bold) const {
        const Face* best = nullptr;
        for (const Face& f : faces) {
            if (f.bold != bold) continue;
            if (!best) best = &f;
            const bool fits = f.lineHeight >= pixels, bestFits = best->lineHeight >= pixels;
            if ((fits && (!bestFits || f.lineHeight < best->lineHeight)) || (!fits && !bestFits && f.lineHeight > best->lineHeight))
                best = &f;
        }
        return best;
    }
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
    if (!ParseAtlas(bytes, atlas->faces, error)) return false;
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
    const Face* face = atlas_->FaceFor(pixels, bold);
    if (!face) return nullptr;
    int width = 0;
    const std::vector<uint8_t> coverage = Compose(*face, text, width);
    if (width == 0) return nullptr;
    const int h = pixels;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * static_cast<float>(h) /
                                                           static_cast<float>(face->lineHeight))));
    const std::vector<uint8_t> scaled = Resample(coverage, width, face->lineHeight, w, h);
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
