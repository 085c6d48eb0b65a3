/*
 * Passes each libFuzzer input unchanged to ReadStoredRecord and returns 0.
 */
#include <cstddef>
#include <cstdint>

#include "record_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadStoredRecord(data, size);
    return 0;
}
