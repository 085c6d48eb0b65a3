#pragma once
// Screenshots as PNG files: 8-bit RGBA, rows top first.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The PNG bytes of an image; `rgba` holds width * height * 4 bytes. Empty for a size that is not
// positive or pixels that do not match it.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// Writes EncodePng's bytes; false with a line in `error` when that fails.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

// Rows come out of the graphics device bottom first; this turns them over in place.
void FlipRows(std::vector<uint8_t>& pixels, int width, int height, int bytesPerPixel = 4);

}  // namespace engine
