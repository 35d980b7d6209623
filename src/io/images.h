// The four fixed-size images the drawing models sample. Texel (u, v) is
// element v * 512 + u: u the column, v the row.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr int image_size = 512;
inline constexpr int image_texels = image_size * image_size;

struct Images {
  alignas(64) uint32_t texture_map[image_texels] = {};      // blue, green, red, fourth byte
  alignas(64) uint32_t environment_map[image_texels] = {};  // blue, green, red, 0xFF
  alignas(64) uint32_t shade_map[image_texels] = {};        // blue, green, red, 0; black until built
  alignas(64) uint8_t bump_map[image_texels] = {};          // heights
};

}  // namespace brandlow
