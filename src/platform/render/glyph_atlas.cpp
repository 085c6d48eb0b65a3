/*
 * Turns a baked glyph atlas into the coverage bitmap of a text line, one byte per pixel.
 * ParseAtlas reads the bytes into faces, each with a glyph table and one sheet of pixels. FaceFor
 * picks the face nearest a wanted height, Compose lays a line out from that face's glyphs at its
 * own height, and Resample scales the result. The two missing-glyph functions look characters up
 * in the same table Compose draws from. Nothing is kept between calls: the caller holds the faces
 * and the set of characters already reported.
 */
#include "platform/render/internal/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "platform/core/log.h"

#include "platform/render/internal/utf8.h"

namespace engine::glyphs {
namespace {

// Walks the atlas bytes from front to back, joining them into numbers with the lowest byte first,
// so the bytes 34 12 read as 0x1234 whatever the machine's own order. U and Skip do not look for
// the end themselves: ask Ok for a whole block before reading it. It keeps a reference, so the
// bytes must outlive it.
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

}  // namespace

// `faces` must come in empty, because its size is compared with the stored count at the end. After
// a failure it may still hold the faces read before the cut.
bool ParseAtlas(const std::vector<uint8_t>& bytes, std::vector<Face>& faces, std::string& error) {
    Reader r(bytes);
    // The order matters: Ok covers all 12 header bytes before the first is read, and each U moves
    // on to the next field.
    if (!r.Ok(12) || r.U(4) != 0x41474852 || r.U(4) != 1) {
        error = "the glyph atlas is not one this build reads";
        return false;
    }
    const uint32_t count = r.U(4);
    for (uint32_t f = 0; f < count; ++f) {
        // 13 bytes are the fixed part of a face: 1 + 2 + 2 + 4 + 2 + 2. Leaving the loop early
        // here or below leaves `faces` short, which the count check after the loop turns into the
        // error.
        if (!r.Ok(13)) break;
        Face face;
        face.bold = r.U(1) != 0;
        face.lineHeight = static_cast<int>(r.U(2));
        r.Skip(2);  // ascent: the bitmaps are as tall as the line already
        const uint32_t glyphs = r.U(4);
        face.sheetWidth = static_cast<int>(r.U(2));
        const size_t sheetHeight = r.U(2);
        // A glyph record takes 16 bytes: 4 for the character and six fields of 2.
        if (!r.Ok(glyphs * 16u)) break;
        for (uint32_t g = 0; g < glyphs; ++g) {
            const uint32_t cp = r.U(4);
            Glyph glyph{};
            glyph.x = static_cast<uint16_t>(r.U(2));
            glyph.y = static_cast<uint16_t>(r.U(2));
            glyph.w = static_cast<uint16_t>(r.U(2));
            glyph.h = static_cast<uint16_t>(r.U(2));
            // The cast to int16_t brings back the sign: 0xFFFF becomes -1, a glyph that starts
            // left of the pen.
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

// Works in two passes: the first measures how far the ink and the advances reach, the second
// copies the glyphs in. With glyphs of left -1, w 5, advance 4 and left 0, w 6, advance 5, the
// line spans -1 to 10, so it is 11 wide; the pen starts at 1 and the glyphs land at columns 0 and
// 5.
std::vector<uint8_t> Compose(const Face& face, const std::string& text, int& width) {
    std::vector<const Glyph*> shown;
    // The loop has no step of its own; NextCodepoint moves `i` on.
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        // Characters the font lacks are left out rather than drawn as boxes, as on the desktop.
        auto it = face.glyphs.find(cp);
        if (it != face.glyphs.end()) shown.push_back(&it->second);
    }
    int pen = 0, right = 0, leftmost = 0;
    for (const Glyph* g : shown) {
        leftmost = std::min(leftmost, pen + g->left);
        // The right edge takes the further of advance and ink, so a trailing space keeps its width
        // and an overhanging letter is not cut.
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
        // Every glyph starts at the line's top row, and rows beyond the line height are dropped.
        for (int y = 0; y < std::min<int>(g->h, h); ++y)
            for (int x = 0; x < g->w; ++x) {
                const int ox = x0 + x;
                if (ox < 0 || ox >= width) continue;
                uint8_t& dst = out[static_cast<size_t>(y * width + ox)];
                const uint8_t src = face.sheet[static_cast<size_t>((g->y + y) * face.sheetWidth + g->x + x)];
                // Neighbouring glyphs may overlap; the larger coverage wins, so the blank margin
                // of one does not erase the strokes of another.
                dst = std::max(dst, src);
            }
        pen += g->advance;
    }
    return out;
}

std::vector<uint32_t> MissingGlyphs(const Face& face, const std::string& text) {
    std::vector<uint32_t> missing;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        // Control characters, such as tab and line feed, and the range 0x7F to 0x9F are not
        // reported.
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
        if (face.glyphs.find(cp) == face.glyphs.end() && std::find(missing.begin(), missing.end(), cp) == missing.end())
            missing.push_back(cp);
    }
    return missing;
}

void ReportMissingGlyphs(const Face& face, const std::string& text, std::set<uint32_t>& reported) {
    for (uint32_t cp : MissingGlyphs(face, text)) {
        // insert tells whether the character was new, so one already in the caller's set is not
        // logged again, even for another text.
        if (!reported.insert(cp).second) continue;
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        Log::Error(std::string("glyph atlas: no glyph for ") + code + " in \"" + text + "\"");
    }
}

namespace {

// The source pixels one destination pixel covers along an axis, and how much of each.
struct Taps {
    std::vector<int> first, count;  // per destination pixel, into `at` and `weight`
    std::vector<int> at;
    std::vector<float> weight;  // already divided by the pixel's whole cover
};

// Destination pixel d covers the source from d * f to (d + 1) * f, and each source pixel weighs by
// its overlap with that span. From 3 pixels to 2, f is 1.5: the first takes pixels 0 and 1 with
// overlaps 1 and 0.5, hence weights 2/3 and 1/3; the second takes pixels 1 and 2 with 1/3 and 2/3.
Taps Cover(int source, int dest) {
    Taps t;
    t.first.resize(static_cast<size_t>(dest));
    t.count.resize(static_cast<size_t>(dest));
    const float f = static_cast<float>(source) / static_cast<float>(dest);
    for (int d = 0; d < dest; ++d) {
        const float lo = static_cast<float>(d) * f, hi = lo + f;
        const size_t first = t.at.size();
        float total = 0.0f;
        for (int s = static_cast<int>(lo); s < std::min(source, static_cast<int>(std::ceil(hi))); ++s) {
            const float w = std::min(hi, static_cast<float>(s + 1)) - std::max(lo, static_cast<float>(s));
            t.at.push_back(s);
            t.weight.push_back(w);
            total += w;
        }
        // Dividing by the total makes the weights add up to 1, so an evenly covered area keeps its
        // value at any scale.
        for (size_t i = first; i < t.weight.size(); ++i) t.weight[i] /= total > 0.0f ? total : 1.0f;
        t.first[static_cast<size_t>(d)] = static_cast<int>(first);
        t.count[static_cast<size_t>(d)] = static_cast<int>(t.at.size() - first);
    }
    return t;
}

}  // namespace

// Area-weighted, so small lines keep their strokes instead of dropping pixels; one axis at a
// time, as the weights of a box multiply.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh), 0);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return out;
    const Taps across = Cover(sw, dw), down = Cover(sh, dh);
    // Holds the picture after the horizontal step: still `sh` rows, but already `dw` wide. Floats
    // keep the fractions, so rounding happens once, at the end.
    std::vector<float> rows(static_cast<size_t>(sh) * static_cast<size_t>(dw));
    for (int y = 0; y < sh; ++y) {
        const uint8_t* in = &src[static_cast<size_t>(y) * static_cast<size_t>(sw)];
        float* row = &rows[static_cast<size_t>(y) * static_cast<size_t>(dw)];
        for (size_t x = 0; x < static_cast<size_t>(dw); ++x) {
            float sum = 0.0f;
            const int from = across.first[x], to = from + across.count[x];
            for (int i = from; i < to; ++i)
                sum += across.weight[static_cast<size_t>(i)] * in[across.at[static_cast<size_t>(i)]];
            row[x] = sum;
        }
    }
    std::vector<float> sum(static_cast<size_t>(dw));
    for (size_t y = 0; y < static_cast<size_t>(dh); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const int from = down.first[y], to = from + down.count[y];
        for (int i = from; i < to; ++i) {
            const float w = down.weight[static_cast<size_t>(i)];
            const float* row = &rows[static_cast<size_t>(down.at[static_cast<size_t>(i)]) * static_cast<size_t>(dw)];
            for (size_t x = 0; x < static_cast<size_t>(dw); ++x) sum[x] += w * row[x];
        }
        // Adding 0.5 before the cast rounds to the nearest value, and the cap at 255 keeps a full
        // pixel from passing what a byte holds.
        uint8_t* o = &out[y * static_cast<size_t>(dw)];
        for (size_t x = 0; x < static_cast<size_t>(dw); ++x)
            o[x] = static_cast<uint8_t>(std::min(255.0f, sum[x] + 0.5f));
    }
    return out;
}

// Null when no face has that weight. With heights 16, 24 and 32, asking for 20 gives 24 and asking
// for 40 gives 32. The result points into `faces`, so it lasts only while that vector is left
// unchanged.
const Face* FaceFor(const std::vector<Face>& faces, int pixels, bool bold) {
    const Face* best = nullptr;
    for (const Face& f : faces) {
        if (f.bold != bold) continue;
        if (!best) best = &f;
        const bool fits = f.lineHeight >= pixels, bestFits = best->lineHeight >= pixels;
        // A face that fits beats one that does not; among fitting ones the smaller wins, among the
        // others the taller. Equal heights keep the earlier face.
        if ((fits && (!bestFits || f.lineHeight < best->lineHeight)) ||
            (!fits && !bestFits && f.lineHeight > best->lineHeight))
            best = &f;
    }
    return best;
}

}  // namespace engine::glyphs
