#pragma once
// A 128-bit identifier; new ones are random (version 4).
#include <array>
#include <cstdint>
#include <string>

namespace telemetry {

struct Guid {
    std::array<std::uint8_t, 16> bytes{};  // all zero: the empty identifier

    static Guid NewGuid();
    // 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens.
    std::string ToString() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace telemetry
