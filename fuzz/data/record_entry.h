#pragma once
// One stored text read back as each progress record, whole and then field by field as a damaged
// record is. Shared by the libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void ReadStoredRecord(const std::uint8_t* data, std::size_t size);
