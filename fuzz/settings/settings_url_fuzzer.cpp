/*
 * Hands each libFuzzer input unchanged to the server address checks.
 */
#include <cstddef>
#include <cstdint>

#include "settings_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParseServerAddress(data, size);
    return 0;
}
