#pragma once
// One input line through the driver's line handling, with commands that read every kind of field
// the real ones do. Shared by the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void HandleDriverLine(const std::uint8_t* data, std::size_t size);
