#pragma once
// The remote configuration as the preference store holds it, read back by a new run. Shared by
// the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

namespace telemetry {

void ReadStoredConfig(const std::uint8_t* data, std::size_t size);

}  // namespace telemetry
