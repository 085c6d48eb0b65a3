#pragma once
// The browser store's snapshot, as the page hands it to the program before it starts, through
// the reader the browser build uses. Shared by the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void ReadSnapshotBytes(const std::uint8_t* data, std::size_t size);
