#pragma once
// Outside input that becomes settings: a settings file (content/settings.json, `--settings`, the
// page's ?settings=) and the server address one of them names. Shared by the libFuzzer targets
// and the corpus replay test.
#include <cstddef>
#include <cstdint>

void LoadSettingsBytes(const std::uint8_t* data, std::size_t size);
void ParseServerAddress(const std::uint8_t* data, std::size_t size);
