/*
 * Gives each libFuzzer input to the client as its queue file.
 */
#include <cstddef>
#include <cstdint>

#include "queue_file_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telemetry::ReadQueueFile(data, size);
    return 0;
}
