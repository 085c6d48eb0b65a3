/*
 * Builds random identifiers and prints them in hyphenated form. One generator, seeded on first
 * use, serves the whole process.
 */
#include "telemetry/guid.h"

#include <random>

namespace telemetry {

Guid Guid::NewGuid() {
    static std::mt19937_64 generator{std::random_device{}()};
    Guid guid;
    for (size_t i = 0; i < guid.bytes.size(); i += 8) {
        std::uint64_t word = generator();
        // Each 64-bit draw fills eight bytes, lowest first, so two draws fill the identifier.
        for (size_t b = 0; b < 8; ++b) guid.bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
    }
    // Only the high half changes: 0xAB becomes 0x4B.
    guid.bytes[6] = static_cast<std::uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

std::string Guid::ToString() const {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Byte 4 follows eight digits, which places the first hyphen.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace telemetry
