/*
 * Hands each libFuzzer input unchanged to the snapshot reader's checks.
 */
#include <cstddef>
#include <cstdint>

#include "snapshot_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadSnapshotBytes(data, size);
    return 0;
}
