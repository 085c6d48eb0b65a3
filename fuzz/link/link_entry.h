#pragma once
// The link fuzzer's entry point, shared with the corpus replay test. The input is the server's
// side of one connection: WebSocket text frames, one per line, from the Engine.IO open on.
#include <cstddef>
#include <cstdint>

namespace telemetry {

void ReceiveLinkFrames(const std::uint8_t* data, std::size_t size);

}  // namespace telemetry
