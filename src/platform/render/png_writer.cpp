/*
 * Packs RGBA pixels into a PNG in memory and writes it to disk. EncodePng puts a filter byte
 * before each row, compresses the result and wraps it in chunks; WritePng saves those bytes and
 * takes an empty result as failure. FlipRows stands apart: pixels read bottom row first must go
 * through it before they are encoded.
 */
#include "platform/render/png_writer.h"

#ifdef __EMSCRIPTEN__
#include "platform/render/internal/zlib_web.h"
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// PNG numbers are big-endian: 640 goes out as 00 00 02 80.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone, but the checksum covers type and data, so it starts after
    // the length. An offset is kept because the inserts may move the buffer.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return {};
    const size_t row = static_cast<size_t>(width) * 4;
    if (rgba.size() != row * static_cast<size_t>(height)) return {};

    // Every row with filter "none": screenshots are small enough not to need better.
    std::vector<uint8_t> raw;
    // One extra byte a row for the filter: a 2x2 image has 16 bytes of pixels and 18 here.
    raw.reserve((row + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    // packedSize goes in as the room available and comes back as the bytes used, so the buffer is
    // trimmed afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    const std::vector<uint8_t> bytes = EncodePng(width, height, rgba);
    if (bytes.empty()) {
        error = "screenshot: no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // One check is enough: a stream that failed to open, write or flush on close stays failed.
    if (!file) {
        error = "screenshot: cannot write " + path;
        return false;
    }
    return true;
}

void FlipRows(std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return;
    const size_t row = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    // A larger buffer is accepted and its tail left alone; a short one is left unchanged.
    if (pixels.size() < row * static_cast<size_t>(height)) return;
    // The two rows meet in the middle: with height 5, rows 0 and 4 swap, then 1 and 3, and row 2
    // stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(top)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(bottom)));
}

}  // namespace engine
