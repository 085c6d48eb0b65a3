#pragma once
// The queue-file fuzzer's entry point, shared with the corpus replay test. The input is the
// whole important-message file as the game finds it at start.
#include <cstddef>
#include <cstdint>

namespace telemetry {

void ReadQueueFile(const std::uint8_t* data, std::size_t size);

}  // namespace telemetry
