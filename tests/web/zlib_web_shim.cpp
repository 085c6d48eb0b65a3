// The browser build's zlib stand-in, alone in its unit so the test can hold it against real zlib.
#include <vector>

#include "platform/render/internal/zlib_web.h"

std::vector<unsigned char> ShimCompress(const std::vector<unsigned char>& in) {
    uLongf size = compressBound(in.size());
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, in.data(), in.size(), 6) != Z_OK) return {};
    out.resize(size);
    return out;
}

unsigned long ShimCrc(const std::vector<unsigned char>& in) {
    return crc32(crc32(0, Z_NULL, 0), in.data(), static_cast<uInt>(in.size()));
}
