#pragma once
// One received WebSocket frame through every decoder the client runs on it. Shared by the
// libFuzzer target and the corpus replay test, so both exercise exactly the same path.
#include <cstddef>
#include <cstdint>

namespace engine {

void DecodeReceivedFrame(const std::uint8_t* data, std::size_t size);

}  // namespace engine
