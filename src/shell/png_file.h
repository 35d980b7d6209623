// PNG pictures of the window's client area (brandlow-render --png) and of
// thumbnails (brandlow-thumbnailer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brandlow {

enum class PngChannels : uint8_t {
  rgb,   // pixels 0x..RRGGBB, the top byte ignored
  rgba,  // pixels 0xAARRGGBB, straight (not premultiplied) alpha
};

enum class PngCompression : uint8_t {
  usual,    // zlib's default level and filters chosen row by row
  fastest,  // level 1, one filter: a 256-pixel thumbnail in a fifth of the time, a quarter more bytes
};

// An 8-bit PNG of top-down pixels, width per row.
std::vector<uint8_t> encode_png(const uint32_t* pixels, int width, int height,
                                PngChannels channels = PngChannels::rgb,
                                PngCompression compression = PngCompression::usual);

// Writes the picture through a temporary file; false when it failed.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               PngChannels channels = PngChannels::rgb, PngCompression compression = PngCompression::usual);

}  // namespace brandlow
