/*
 * Passes each libFuzzer input to LoadLayoutBytes, which aborts on failure.
 */
#include <cstddef>
#include <cstdint>

#include "layout_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadLayoutBytes(data, size);
    return 0;
}
