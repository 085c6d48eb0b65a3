#include "platform/render/internal/text_cache.h"

#include <algorithm>

#include "platform/render/internal/gl.h"

namespace engine {
namespace {

constexpr int kPageSize = 1024;  // [Units: pixels]
// Clear pixels around each line, so a scaled line never samples its neighbour.
constexpr int kPad = 2;

}  // namespace

TextCache::~TextCache() {
    for (Page& page : pages_) glDeleteTextures(1, &page.texture);
    CloseRasteriser();
}

// Finds room for one padded line, or returns false with the page unchanged so the caller can try
// the next. Only the newest shelf is considered: with a shelf at y 0, 30 high and filled to x 1000
// of 1024, a 100 by 20 line opens a new one at y 30. A line taller than a shelf already in use
// also starts a new one.
bool TextCache::Place(Page& page, int width, int height, int& x, int& y) {
    if (width > page.width) return false;
    if (page.shelfX + width > page.width || height > page.shelfHeight) {
        // A shelf is only opened while nothing stands on it yet, or below the last one.
        if (page.shelfX == 0 && page.shelfY + height <= page.height) {
            page.shelfHeight = std::max(page.shelfHeight, height);
        } else {
            const int next = page.shelfY + page.shelfHeight;
            if (next + height > page.height) return false;
            page.shelfY = next;
            page.shelfHeight = height;
            page.shelfX = 0;
        }
    }
    x = page.shelfX;
    y = page.shelfY;
    page.shelfX += width;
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
    Pixels drawn;
    if (!Rasterise(text, pixels, bold, drawn) || drawn.width <= 0 || drawn.height <= 0) return nullptr;
    const int w = drawn.width + 2 * kPad, h = drawn.height + 2 * kPad;
    int x = 0, y = 0;
    size_t page = 0;
    while (page < pages_.size() && !Place(pages_[page], w, h, x, y)) ++page;
    if (page == pages_.size()) {
        // A line larger than a page gets a page of its own size.
        Page fresh;
        fresh.width = std::max(kPageSize, w);
        fresh.height = std::max(kPageSize, h);
        glGenTextures(1, &fresh.texture);
        glBindTexture(GL_TEXTURE_2D, fresh.texture);
        // Left unfilled: only a line's own rectangle, its clear border included, is ever sampled,
        // and each line writes all of that.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fresh.width, fresh.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        pages_.push_back(fresh);
        Place(pages_.back(), w, h, x, y);
    }
    Page& p = pages_[page];
    // The line goes in with its clear border, which also wipes what an emptied page held there.
    std::vector<uint8_t> padded(static_cast<size_t>(w) * h * 4, 0);
    for (int row = 0; row < drawn.height; ++row)
        std::copy_n(drawn.rgba.begin() + static_cast<ptrdiff_t>(row) * drawn.width * 4, drawn.width * 4,
                    padded.begin() + (static_cast<ptrdiff_t>(row + kPad) * w + kPad) * 4);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
    ++p.lines;
    TextTexture line;
    line.texture = p.texture;
    line.page = page;
    line.width = drawn.width;
    line.height = drawn.height;
    line.u0 = static_cast<float>(x + kPad) / static_cast<float>(p.width);
    line.v0 = static_cast<float>(y + kPad) / static_cast<float>(p.height);
    line.u1 = static_cast<float>(x + kPad + drawn.width) / static_cast<float>(p.width);
    line.v1 = static_cast<float>(y + kPad + drawn.height) / static_cast<float>(p.height);
    line.lastUsed = frame;
    return &lines_.emplace(key, line).first->second;
}

void TextCache::Trim(int64_t frame, int64_t frames) {
    for (auto it = lines_.begin(); it != lines_.end();) {
        // With `frames` at 60, a line last used in frame 100 survives frame 160 and goes in 161.
        if (frame - it->second.lastUsed > frames) {
            Page& page = pages_[it->second.page];
            // Gaps left by single lines are not reused; only an empty page starts again from its
            // top corner. The count must match the stored lines, or live text would be
            // overwritten.
            if (--page.lines == 0) page.shelfX = page.shelfY = page.shelfHeight = 0;
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
