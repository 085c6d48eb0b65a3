/*
 * Runs each libFuzzer input through the decoders as one frame.
 */
#include <cstddef>
#include <cstdint>

#include "packet_decoder_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::DecodeReceivedFrame(data, size);
    return 0;
}
