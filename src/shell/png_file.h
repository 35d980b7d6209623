// PNG pictures of the window's client area (brandlow-render --png).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brandlow {

// An 8-bit RGB PNG of top-down pixels 0x00RRGGBB, width per row.
std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height);

// Writes the picture through a temporary file; false when it failed.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace brandlow
