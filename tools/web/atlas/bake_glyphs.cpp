// bake_glyphs OUT.bin [FILES OR FOLDERS...]: renders the game's font (regular and bold, a few line
// heights) into glyphs.bin for the browser build, which has no font library of its own. Printable
// ASCII is always in, and every character of the strings in the given files (drawable_text.h): the
// authored tables and layouts, and the game's code, where symbols such as check marks are written.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "drawable_text.h"
#include "platform/render/internal/text_cache.h"
#include "platform/render/internal/utf8.h"

namespace {

// Sheet width in pixels, shared by every face; the height grows with the number of glyph rows.
constexpr int kSheetWidth = 1024;
// Line heights baked: UI text at one device pixel per layout pixel and on dense phone screens.
constexpr int kLineHeights[] = {32, 64, 128};
// Line height of DejaVu Sans per point of size (as the desktop text cache sizes it).
constexpr float kLineSkipPerPoint = 1.164f;

// Place of one glyph in the sheet, plus how it sits on the line: left shifts the bitmap from the
// pen, advance moves the pen on.
struct Glyph {
    uint32_t codepoint;
    uint16_t x, y, w, h;
    int16_t left, advance;
};

// Byte buffer for the output file. Values are split by shifts, lowest byte first, so the file is
// the same whatever the byte order of the machine that bakes it.
struct Out {
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v & 0xff));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v & 0xffff));
        U16(static_cast<uint16_t>(v >> 16));
    }
};

bool BakeFace(Out& out, bool bold, int lineHeight, const std::set<uint32_t>& codepoints, std::string& error) {
    const int points = std::max(1, static_cast<int>(static_cast<float>(lineHeight) / kLineSkipPerPoint + 0.5f));
    TTF_Font* font = TTF_OpenFont(bold ? engine::kFontBold : engine::kFontRegular, points);
    if (!font) {
        error = std::string("cannot open the font: ") + TTF_GetError();
        return false;
    }
    std::vector<Glyph> glyphs;
    std::vector<std::vector<uint8_t>> bitmaps;
    for (uint32_t cp : codepoints) {
        if (!TTF_GlyphIsProvided32(font, cp)) {
            // Said once, for the first face: the game will log the missing glyph where it is drawn.
            if (!bold && lineHeight == kLineHeights[0])
                std::cerr << "bake_glyphs: the font has no glyph for U+" << std::hex << std::uppercase << cp << std::dec
                          << "\n";
            continue;
        }
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        Glyph g{cp, 0, 0, 0, 0, static_cast<int16_t>(std::min(0, minx)), static_cast<int16_t>(advance)};
        std::vector<uint8_t> coverage;
        // A space renders nothing; it still moves the pen.
        if (cp != ' ') {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, atlas::Utf8(cp).c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            if (!rgba) continue;
            g.w = static_cast<uint16_t>(rgba->w);
            g.h = static_cast<uint16_t>(rgba->h);
            coverage.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
            for (int y = 0; y < rgba->h; ++y)
                for (int x = 0; x < rgba->w; ++x)
                    coverage[static_cast<size_t>(y * rgba->w + x)] =
                        static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
            SDL_FreeSurface(rgba);
        }
        glyphs.push_back(g);
        bitmaps.push_back(std::move(coverage));
    }
    // Rows of glyphs, left to right.
    int x = 0, y = 0, rowHeight = 0;
    for (Glyph& g : glyphs) {
        if (x + g.w > kSheetWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        g.x = static_cast<uint16_t>(x);
        g.y = static_cast<uint16_t>(y);
        x += g.w;
        rowHeight = std::max(rowHeight, static_cast<int>(g.h));
    }
    const int sheetHeight = y + rowHeight;
    std::vector<uint8_t> sheet(static_cast<size_t>(kSheetWidth) * static_cast<size_t>(sheetHeight), 0);
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (int r = 0; r < glyphs[i].h; ++r)
            std::copy_n(bitmaps[i].begin() + r * glyphs[i].w, glyphs[i].w,
                        sheet.begin() + (glyphs[i].y + r) * kSheetWidth + glyphs[i].x);

    out.U8(bold ? 1 : 0);
    out.U16(static_cast<uint16_t>(TTF_FontHeight(font)));
    out.U16(static_cast<uint16_t>(TTF_FontAscent(font)));
    out.U32(static_cast<uint32_t>(glyphs.size()));
    out.U16(static_cast<uint16_t>(kSheetWidth));
    out.U16(static_cast<uint16_t>(sheetHeight));
    for (const Glyph& g : glyphs) {
        out.U32(g.codepoint);
        out.U16(g.x);
        out.U16(g.y);
        out.U16(g.w);
        out.U16(g.h);
        out.U16(static_cast<uint16_t>(g.left));
        out.U16(static_cast<uint16_t>(g.advance));
    }
    out.bytes.insert(out.bytes.end(), sheet.begin(), sheet.end());
    TTF_CloseFont(font);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bake_glyphs OUT.bin [FILES OR FOLDERS...]\n";
        return 2;
    }
    std::set<uint32_t> codepoints;
    for (uint32_t c = 32; c < 127; ++c) codepoints.insert(c);
    std::string collectError;
    if (!atlas::CollectAll(std::vector<std::filesystem::path>(argv + 2, argv + argc), codepoints, collectError)) {
        std::cerr << "bake_glyphs: " << collectError << "\n";
        return 1;
    }
    if (TTF_Init() < 0) {
        std::cerr << "bake_glyphs: no font library: " << TTF_GetError() << "\n";
        return 1;
    }
    Out out;
    out.U32(0x41474852);  // "RHGA"
    out.U32(1);
    out.U32(2 * static_cast<uint32_t>(std::size(kLineHeights)));
    std::string error;
    for (bool bold : {false, true})
        for (int h : kLineHeights)
            if (!BakeFace(out, bold, h, codepoints, error)) {
                std::cerr << "bake_glyphs: " << error << "\n";
                return 1;
            }
    TTF_Quit();
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.bytes.data()), static_cast<std::streamsize>(out.bytes.size()));
    if (!file) {
        std::cerr << "bake_glyphs: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
