/*
 * Fills and shifts the texture image and derives the bump map from it or from random draws. The
 * functions keep no state: image, map and seed belong to the caller, and both buffers must hold
 * image_texels elements. Changing the texture does not touch the bump map, so the caller has to
 * run build_bump_map afterwards if the two are to agree.
 */
#include "io/textures.h"

#include <cstring>

#include "io/images.h"
#include "io/random.h"

namespace brandlow {

void make_stripe_texture(uint32_t* texture) {
  for (int i = 0; i < image_texels; ++i) {
    // The column alone decides. Column 20 gives 20 / 16 = 1, odd, so red; column 35 gives 2, so
    // white.
    const bool white = ((i % image_size) / 16) % 2 == 0;
    texture[i] = white ? 0xFFFFFFFFu : 0x00FF0000u;
  }
}

void make_xor_texture(uint32_t* texture) {
  for (int v = 0; v < image_size; ++v) {
    for (int u = 0; u < image_size; ++u) {
      // The mask repeats the pattern every 256 texels: u = 300, v = 5 gives 297, which becomes 41.
      const uint32_t g = static_cast<uint32_t>(u ^ v) & 0xFFu;
      // Copies the grey into three bytes; as g is at most 255 nothing carries: 0x29 becomes
      // 0x292929.
      texture[v * image_size + u] = g * 0x010101u;
    }
  }
}

void make_white_texture(uint32_t* texture) {
  for (int i = 0; i < image_texels; ++i) texture[i] = 0xFFFFFFFFu;
}

void scroll_texture(uint32_t* texture, int32_t dx, int32_t dy) {
  constexpr std::size_t row_bytes = image_size * sizeof(uint32_t);
  if (dy > 0 && dy < image_size) {
    // Goes top down so that a source row is read before it is overwritten. With dy = 3, row 0
    // takes row 3 and row 508 takes row 511; rows 509 to 511 stay.
    for (int r = 0; r <= image_size - 1 - dy; ++r) {
      std::memcpy(texture + r * image_size, texture + (r + dy) * image_size, row_bytes);
    }
  } else if (dy < 0 && dy > -image_size) {
    const int k = -dy;
    // Goes bottom up for the same reason; top down would repeat the first k rows down the image.
    for (int r = image_size - 1; r >= k; --r) {
      std::memcpy(texture + r * image_size, texture + (r - k) * image_size, row_bytes);
    }
  }
  // Within a row the copy overlaps; memmove gives the same texels as the
  // texel-by-texel walk away from the trailing edge.
  if (dx > 0 && dx < image_size) {
    // With dx = 5, 507 texels move and columns 507 to 511 stay.
    const std::size_t moved = (image_size - dx) * sizeof(uint32_t);
    for (int r = 0; r < image_size; ++r) {
      uint32_t* row = texture + r * image_size;
      std::memmove(row, row + dx, moved);
    }
  } else if (dx < 0 && dx > -image_size) {
    const int k = -dx;
    const std::size_t moved = (image_size - k) * sizeof(uint32_t);
    for (int r = 0; r < image_size; ++r) {
      uint32_t* row = texture + r * image_size;
      std::memmove(row + k, row, moved);
    }
  }
}

void make_bump_heights(BumpSource source, const uint32_t* texture, uint8_t* bump_map, uint16_t& seed) {
  if (source == BumpSource::texture) {
    for (int i = 0; i < image_texels; ++i) {
      const uint32_t t = texture[i];
      // The fourth byte is left out. The sum is at most 765, so a third of it fits a byte.
      const uint32_t sum = (t & 0xFFu) + ((t >> 8) & 0xFFu) + ((t >> 16) & 0xFFu);
      bump_map[i] = static_cast<uint8_t>(sum / 3);
    }
  } else {
    // The upper bound is exclusive, so heights run from 0 to 254.
    for (int i = 0; i < image_texels; ++i) bump_map[i] = static_cast<uint8_t>(random16(seed, 0, 255));
  }
}

void smooth_bump_map(uint8_t* bump_map) {
  constexpr uint32_t mask = image_texels - 1;
  static_assert((image_texels & mask) == 0, "index wrap relies on a power-of-two image");
  for (int pass = 0; pass < 4; ++pass) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(image_texels); ++i) {
      // Unsigned wrap and the mask close the edges: for i = 0 the neighbours before it are 262143
      // and 261632. Results feed later texels of the same pass, so another visiting order or a
      // second buffer would change the heights.
      const uint32_t sum = bump_map[(i - 1) & mask] + bump_map[(i + 1) & mask] +
                           bump_map[(i - image_size) & mask] + bump_map[(i + image_size) & mask];
      bump_map[i] = static_cast<uint8_t>(sum >> 2);
    }
  }
}

void build_bump_map(BumpSource source, const uint32_t* texture, uint8_t* bump_map, uint16_t& seed) {
  make_bump_heights(source, texture, bump_map, seed);
  smooth_bump_map(bump_map);
}

}  // namespace brandlow
