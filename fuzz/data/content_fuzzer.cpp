/*
 * Passes each libFuzzer input unchanged to LoadContentTable and returns 0.
 */
#include <cstddef>
#include <cstdint>

#include "content_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadContentTable(data, size);
    return 0;
}
