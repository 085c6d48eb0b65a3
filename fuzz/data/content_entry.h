#pragma once
// One content table through the loader: the first byte picks the file, the rest is its text.
// Shared by the libFuzzer target and the corpus replay test, so both run the same checks.
#include <cstddef>
#include <cstdint>

void LoadContentTable(const std::uint8_t* data, std::size_t size);
