#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <zlib.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>

#include "drawable_text.h"
#include "platform/core/log.h"
#include "platform/render/internal/glyph_atlas.h"
#include "platform/render/internal/text_cache.h"
#include "support/temp_folder.h"

std::vector<unsigned char> ShimCompress(const std::vector<unsigned char>& in);
unsigned long ShimCrc(const std::vector<unsigned char>& in);

namespace {

using engine::glyphs::Face;

class GlyphAtlas : public ::testing::Test {
protected:
    // Bakes with an output path and no input files, so the atlas holds printable ASCII at most.
    // The tests on missing characters depend on that: U+2603 and U+2714 must stay out.
    static void SetUpTestSuite() {
        const testsupport::TempFolder folder("roadhold-glyphs");
        const auto file = folder.path / "glyphs.bin";
        ASSERT_EQ(std::system((std::string(BAKE_GLYPHS) + " " + file.string()).c_str()), 0);
        std::ifstream in(file, std::ios::binary);
        bytes_ = std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(engine::glyphs::ParseAtlas(bytes_, faces_, error)) << error;
    }
    // Takes a wanted height, not an exact one: the face returned may be taller, or shorter when
    // the largest is still too small.
    static const Face& FaceOf(int height, bool bold) {
        const Face* f = engine::glyphs::FaceFor(faces_, height, bold);
        EXPECT_NE(f, nullptr);
        return *f;
    }
    // Kept after parsing so that the refusal test can cut and alter copies of a file known to
    // parse.
    static std::vector<uint8_t> bytes_;
    static std::vector<Face> faces_;
};
std::vector<uint8_t> GlyphAtlas::bytes_;
std::vector<Face> GlyphAtlas::faces_;

// Expected heights come from the faces themselves, since the baker stores the font's measured
// height and not the nominal 32, 64 or 128. Were they exactly those, asking for 1 would give 32,
// 33 would give 64, 64 would give 64, and 384 would give 128.
TEST_F(GlyphAtlas, PicksTheSmallestFaceNotBelowTheHeightElseTheLargest) {
    for (bool bold : {false, true}) {
        std::vector<int> heights;
        for (const Face& f : faces_)
            if (f.bold == bold) heights.push_back(f.lineHeight);
        std::sort(heights.begin(), heights.end());
        ASSERT_EQ(heights.size(), 3u);
        EXPECT_EQ(FaceOf(1, bold).lineHeight, heights[0]) << bold;
        EXPECT_EQ(FaceOf(heights[0] + 1, bold).lineHeight, heights[1]) << bold;
        EXPECT_EQ(FaceOf(heights[1], bold).lineHeight, heights[1]) << bold;
        EXPECT_EQ(FaceOf(heights[2] * 3, bold).lineHeight, heights[2]) << bold;
        EXPECT_EQ(FaceOf(heights[1], bold).bold, bold);
    }
}

// The composed line stands where the font library itself would draw it: as wide (within its
// kerning), as tall, with about as much ink.
TEST_F(GlyphAtlas, ComposedLinesMatchTheFontsOwnRendering) {
    ASSERT_EQ(TTF_Init(), 0);
    for (const char* text : {"PLAY", "Stage 12", "Ak-47   Lv.1", "+1000", "jj,Wq"}) {
        for (bool bold : {false, true}) {
            // The reference font must be opened at the size the baker used for this face: 64 /
            // 1.164 + 0.5 is about 55.48, cut to 55 points.
            const Face& face = FaceOf(64, bold);
            int width = 0;
            const std::vector<uint8_t> line = engine::glyphs::Compose(face, text, width);
            TTF_Font* font =
                TTF_OpenFont(bold ? engine::kFontBold : engine::kFontRegular, static_cast<int>(64 / 1.164f + 0.5f));
            ASSERT_NE(font, nullptr);
            // The atlas stores one advance per glyph and nothing about pairs, so the reference
            // line is drawn without kerning too.
            TTF_SetFontKerning(font, 0);
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
            ASSERT_NE(s, nullptr);
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            double ink = 0;
            // The text is white, so its shape is in the alpha channel, the fourth byte of each
            // pixel here. Rows are stepped by pitch because a surface may pad them.
            for (int y = 0; y < rgba->h; ++y)
                for (int x = 0; x < rgba->w; ++x)
                    ink += static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
            EXPECT_NEAR(width, rgba->w, 2) << text << " bold " << bold;
            // Compose returns one coverage byte per pixel and only the width, so the height is
            // size divided by width. The max avoids dividing by zero when nothing was composed.
            EXPECT_EQ(static_cast<int>(line.size()) / std::max(width, 1), rgba->h) << text;
            const double composed = std::accumulate(line.begin(), line.end(), 0.0);
            EXPECT_NEAR(composed / ink, 1.0, 0.05) << text << " bold " << bold;
            SDL_FreeSurface(rgba);
            SDL_FreeSurface(s);
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}

TEST_F(GlyphAtlas, CharactersNotBakedAreLeftOutAndEmptyLinesHaveNoWidth) {
    const Face& face = FaceOf(32, false);
    int plain = 0, withSnowman = 0, empty = 0;
    engine::glyphs::Compose(face, "AB", plain);
    // Neither the snowman nor the stray byte 0xFF may move the pen, so the width must equal that
    // of "AB". The literal is split before B because a hex escape would otherwise take B as one
    // more digit.
    engine::glyphs::Compose(face,
                            "A\xE2\x98\x83"
                            "B\xFF",
                            withSnowman);
    EXPECT_EQ(withSnowman, plain);
    EXPECT_TRUE(engine::glyphs::Compose(face, "\xE2\x98\x83", empty).empty());
    EXPECT_EQ(empty, 0);
}

TEST_F(GlyphAtlas, ADrawnCharacterTheBakeLeftOutIsAnErrorLineOnce) {
    const Face& face = FaceOf(32, true);
    std::vector<std::string> errors;
    // The sink holds a reference to errors, so it is removed before the list is compared and goes
    // out of scope.
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    // Carried through both calls below: the first puts U+2714 in it, so the second writes no line
    // although its text differs.
    std::set<uint32_t> reported;
    // Lines are split before they are composed; control characters are never missing.
    EXPECT_TRUE(engine::glyphs::MissingGlyphs(face, "Sound\tOn 100%").empty());
    // Each missing character is listed once, in order of first appearance: the check mark occurs
    // twice, and 0x2714 comes before the smaller 0x2603.
    EXPECT_EQ(engine::glyphs::MissingGlyphs(face, "\xE2\x9C\x94 on \xE2\x9C\x94 \xE2\x98\x83"),
              (std::vector<uint32_t>{0x2714, 0x2603}));
    engine::glyphs::ReportMissingGlyphs(face, "\xE2\x9C\x94 Music", reported);
    engine::glyphs::ReportMissingGlyphs(face, "\xE2\x9C\x94 Sound", reported);
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(errors, std::vector<std::string>{"glyph atlas: no glyph for U+2714 in \"\xE2\x9C\x94 Music\""});
}

TEST(DrawableText, StringsAreGatheredWhereverTheyAreWritten) {
    // Code: escapes decoded, comments and character literals left out.
    const std::string code = R"cpp(
        // "\xE2\x98\x83" only in a comment
        /* "\u2603" */
        const char c = '"';
        int n = 1'000;
        Sprite hand{.glyph = "\xE2\x98\x9D", .label = u8"Play \u25B6"};
        auto s = R"x(caf\xe9 \u2699)x";
        ShowToast("Ads is not available!\n");
    )cpp";
    // Only four literals may come out. The quote inside '"' must not open a string, the mark in
    // 1'000 must not swallow what follows, and the raw string keeps its backslashes as written.
    EXPECT_EQ(
        atlas::CppStringLiterals(code),
        (std::vector<std::string>{"\xE2\x98\x9D", "Play \xE2\x96\xB6", "caf\\xe9 \\u2699", "Ads is not available!\n"}));
    // Tables and layouts: every string value, \u escapes decoded.
    const auto dir = std::filesystem::temp_directory_path() / ("roadhold_text_" + std::to_string(getpid()));
    // The process id in the folder name keeps test runs going on at the same time apart.
    std::filesystem::create_directories(dir / "layouts");
    std::ofstream(dir / "layouts" / "home.json") << R"({"widgets": [{"label": "\u2699", "size": [1, 2]}]})";
    std::ofstream(dir / "screen.cpp") << "Glyph(\"\\xE2\\x9C\\x94\");";
    std::ofstream(dir / "notes.txt") << "\xE2\x98\x83";
    std::set<uint32_t> found;
    std::string error;
    EXPECT_TRUE(atlas::CollectAll({dir}, found, error)) << error;
    EXPECT_TRUE(found.contains(0x2699));
    EXPECT_TRUE(found.contains(0x2714));
    EXPECT_FALSE(found.contains(0x2603));  // not a file the game reads its texts from
    // One unreadable table fails the whole collection, even though the other files in the folder
    // are good.
    std::ofstream(dir / "broken.json") << "{";
    EXPECT_FALSE(atlas::CollectAll({dir}, found, error));
    std::filesystem::remove_all(dir);
}

TEST_F(GlyphAtlas, ACutOrForeignFileIsRefused) {
    std::vector<Face> faces;
    std::string error;
    // The first half still begins with the right signature, so the refusal must come from the
    // missing length.
    std::vector<uint8_t> cut(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(bytes_.size() / 2));
    EXPECT_FALSE(engine::glyphs::ParseAtlas(cut, faces, error));
    EXPECT_EQ(error, "the glyph atlas is cut short");
    std::vector<uint8_t> foreign = bytes_;
    // The signature is written low byte first, which makes the file's first byte 'R'. Changing it
    // alone leaves the length intact.
    foreign[0] = 'X';
    EXPECT_FALSE(engine::glyphs::ParseAtlas(foreign, faces, error));
    EXPECT_FALSE(engine::glyphs::ParseAtlas({}, faces, error));
}

TEST(GlyphResample, KeepsTheInkOfALineAtAnyScale) {
    std::vector<uint8_t> src(40 * 20, 0);
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x) src[static_cast<size_t>(y * 40 + x)] = 200;
    for (auto [w, h] : {std::pair{20, 10}, std::pair{13, 7}, std::pair{80, 40}}) {
        const std::vector<uint8_t> out = engine::glyphs::Resample(src, 40, 20, w, h);
        ASSERT_EQ(out.size(), static_cast<size_t>(w * h));
        // The block is 20 by 10 pixels of 200, which sums to 40000. Ink should shrink with the
        // area: 20x10 is a quarter of 40x20, so about 10000 is expected, give or take 500.
        const double scale = static_cast<double>(w * h) / (40.0 * 20.0);
        EXPECT_NEAR(std::accumulate(out.begin(), out.end(), 0.0), 200.0 * 200.0 * scale, 200.0 * 200.0 * scale * 0.05)
            << w;
    }
}

// Each pixel is the area-weighted mean of the source pixels it covers, worked out here directly.
TEST(GlyphResample, EveryPixelIsTheMeanOfTheAreaItCovers) {
    const int sw = 37, sh = 23;
    std::vector<uint8_t> src(static_cast<size_t>(sw * sh));
    // Repeatable scattered values, so that neighbours differ and a wrongly weighted pixel shows.
    // The first three are 0, 158 and 60.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    // Covers shrinking, an unchanged size, enlarging, and a single pixel that must be the mean of
    // the whole source.
    for (auto [dw, dh] : {std::pair{11, 7}, std::pair{37, 23}, std::pair{52, 31}, std::pair{1, 1}}) {
        const std::vector<uint8_t> out = engine::glyphs::Resample(src, sw, sh, dw, dh);
        // Source pixels per output pixel. For 37 to 11 that is about 3.364, so output column 1
        // covers 3.364 to 6.727: 0.636 of source column 3, all of 4 and 5, and 0.727 of 6.
        const double fx = static_cast<double>(sw) / dw, fy = static_cast<double>(sh) / dh;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                double sum = 0.0, area = 0.0;
                for (int sy = 0; sy < sh; ++sy)
                    for (int sx = 0; sx < sw; ++sx) {
                        // The length shared by the two intervals; a negative result means they do
                        // not meet and counts as zero.
                        const double wx = std::max(0.0, std::min(fx * (x + 1), sx + 1.0) - std::max(fx * x, 1.0 * sx));
                        const double wy = std::max(0.0, std::min(fy * (y + 1), sy + 1.0) - std::max(fy * y, 1.0 * sy));
                        sum += wx * wy * src[static_cast<size_t>(sy * sw + sx)];
                        area += wx * wy;
                    }
                EXPECT_NEAR(out[static_cast<size_t>(y * dw + x)], sum / area, 1.0)
                    << dw << "x" << dh << " at " << x << "," << y;
            }
    }
}

TEST(ZlibStandIn, StoredStreamsInflateToTheInputAndTheCrcIsZlibs) {
    // A stored deflate block holds at most 65535 bytes, so these sizes cover no input, one byte,
    // exactly one full block, one byte over, and several blocks.
    for (size_t n : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
        std::vector<unsigned char> in(n);
        for (size_t i = 0; i < n; ++i) in[i] = static_cast<unsigned char>((i * 7919) >> 3);
        const std::vector<unsigned char> packed = ShimCompress(in);
        ASSERT_FALSE(packed.empty()) << n;
        // The spare byte gives an empty input a real buffer, and lets a stream that inflates to
        // one byte too many show up as a difference.
        std::vector<unsigned char> back(n + 1);
        uLongf size = back.size();
        ASSERT_EQ(uncompress(back.data(), &size, packed.data(), packed.size()), Z_OK) << n;
        back.resize(size);
        EXPECT_EQ(back, in) << n;
        EXPECT_EQ(ShimCrc(in), crc32(crc32(0, Z_NULL, 0), in.data(), static_cast<uInt>(n))) << n;
    }
}

}  // namespace
