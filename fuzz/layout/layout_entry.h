#pragma once
// One layout file's bytes through the loader: read as a file, checked against the screens'
// tables, and built. Shared by the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void LoadLayoutBytes(const std::uint8_t* data, std::size_t size);
