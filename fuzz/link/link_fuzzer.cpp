/*
 * Hands each libFuzzer input unchanged to the link's entry point.
 */
#include <cstddef>
#include <cstdint>

#include "link_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telemetry::ReceiveLinkFrames(data, size);
    return 0;
}
