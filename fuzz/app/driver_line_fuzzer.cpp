/*
 * Passes each libFuzzer input unchanged to HandleDriverLine and returns 0.
 */
#include <cstddef>
#include <cstdint>

#include "driver_line_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HandleDriverLine(data, size);
    return 0;
}
