#pragma once
// Identity of a scene object: slot index plus a serial unique to each creation, so a handle to a
// destroyed object answers "gone" instead of reaching the next occupant of the slot.
#include <cstdint>
#include <functional>

namespace engine {

struct ObjectId {
    uint32_t index = 0;
    uint32_t serial = 0;  // 0 is the null id

    explicit operator bool() const { return serial != 0; }
    friend bool operator==(ObjectId a, ObjectId b) { return a.index == b.index && a.serial == b.serial; }
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
    size_t operator()(engine::ObjectId id) const noexcept {
        // Built in 64 bits: size_t is 32 bits wide in the browser build.
        return std::hash<uint64_t>{}((static_cast<uint64_t>(id.index) << 32) | id.serial);
    }
};
