// Reads a PNG back into 0x00RRGGBB pixels, for comparing stored frames.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brandlow::e2e {

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // top-down rows, 0x00RRGGBB (0xAARRGGBB when alpha is kept)
};

enum class PngAlpha : uint8_t { drop, keep };

// Any PNG that libpng reads, converted to 8-bit RGB, with its alpha (straight,
// 0xFF where the file has none) in the top byte when kept; nullopt when it
// cannot be read.
std::optional<PngPicture> read_png(const std::string& path, PngAlpha alpha = PngAlpha::drop);

}  // namespace brandlow::e2e
