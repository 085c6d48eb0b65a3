/*
 * Hands each libFuzzer input unchanged to the stored configuration check.
 */
#include <cstddef>
#include <cstdint>

#include "stored_config_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telemetry::ReadStoredConfig(data, size);
    return 0;
}
