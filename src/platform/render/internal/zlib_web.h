#pragma once
// The few zlib calls the PNG writer makes, for the browser build, which has no zlib: CRC-32 and a
// zlib stream of stored (uncompressed) blocks. Screenshots there are for tests, so size is no matter.
#include <cstddef>
#include <cstdint>
#include <cstring>

using uLong = unsigned long;
using uLongf = unsigned long;
using uInt = unsigned int;
using Bytef = unsigned char;
#define Z_NULL nullptr
#define Z_OK 0
#define Z_BUF_ERROR (-5)

inline uLong crc32(uLong crc, const Bytef* data, uInt length) {
    if (data == nullptr) return 0;
    uint32_t c = static_cast<uint32_t>(crc) ^ 0xFFFFFFFFu;
    for (uInt i = 0; i < length; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline uLong compressBound(uLong length) {
    return length + 6 + (length / 65535 + 1) * 5;
}

inline int compress2(Bytef* dest, uLongf* destLength, const Bytef* source, uLong length, int /*level*/) {
    if (*destLength < compressBound(length)) return Z_BUF_ERROR;
    Bytef* out = dest;
    *out++ = 0x78;  // deflate, 32 KiB window
    *out++ = 0x01;
    uLong done = 0;
    do {
        const uLong block = length - done > 65535 ? 65535 : length - done;
        *out++ = done + block == length ? 1 : 0;  // last block?
        *out++ = static_cast<Bytef>(block & 0xFF);
        *out++ = static_cast<Bytef>(block >> 8);
        *out++ = static_cast<Bytef>(~block & 0xFF);
        *out++ = static_cast<Bytef>((~block >> 8) & 0xFF);
        if (block > 0) std::memcpy(out, source + done, block);  // an empty input may have no buffer
        out += block;
        done += block;
    } while (done < length);
    uint32_t a = 1, b = 0;
    for (uLong i = 0; i < length; ++i) {
        a = (a + source[i]) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<Bytef>(((b << 16) | a) >> shift);
    *destLength = static_cast<uLongf>(out - dest);
    return Z_OK;
}
