/*
 * Hands each libFuzzer input unchanged to the loopback server run.
 */
#include <cstddef>
#include <cstdint>

#include "websocket_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServeWebSocketBytes(data, size);
    return 0;
}
