#pragma once
// The glyph atlas the native build bakes from the game's font (tools/web/atlas/bake_glyphs) and
// the browser build's text is made of: reading it, composing a line's coverage from its glyphs,
// and scaling that to the line height asked for. No graphics here, so it is tested natively.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::glyphs {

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

// False with a line in `error` when the bytes are not a whole atlas of this version.
bool ParseAtlas(const std::vector<uint8_t>& bytes, std::vector<Face>& faces, std::string& error);
// Coverage of one line at the face's own height; width 0 when nothing of it is in the atlas.
std::vector<uint8_t> Compose(const Face& face, const std::string& text, int& width);
// The characters of `text` the face has no glyph for, each once, in order (control characters
// are never drawn and never missing).
std::vector<uint32_t> MissingGlyphs(const Face& face, const std::string& text);
// An error line for each character of `text` missing from the face that `reported` does not hold
// yet (it is added): a drawn text with a character the bake left out is a fault to see in the log.
void ReportMissingGlyphs(const Face& face, const std::string& text, std::set<uint32_t>& reported);
// Area-weighted resampling of a coverage picture to dw x dh.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh);
// The face of that weight at the smallest line height not below `pixels`, else the largest.
const Face* FaceFor(const std::vector<Face>& faces, int pixels, bool bold);

}  // namespace engine::glyphs
