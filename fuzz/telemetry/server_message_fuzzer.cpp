/*
 * Plays each libFuzzer input to the telemetry client as one event.
 */
#include <cstddef>
#include <cstdint>

#include "server_message_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telemetry::ReceiveServerEvent(data, size);
    return 0;
}
