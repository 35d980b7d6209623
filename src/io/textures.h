// Generated textures, texture scrolling and the bump map. All work on the
// 512 x 512 images of io/images.h (texel (u, v) at v * 512 + u).
//
// The "texture" command runs one generator and then build_bump_map; the
// "bumps" command runs build_bump_map; the right-button drag runs
// scroll_texture on every move. Loading a RAW file is io/raw_texture.h.
#pragma once

#include <cstdint>

namespace brandlow {

// The "bumps" values, in button order.
enum class BumpSource : uint8_t {
  random = 0,   // "rand"
  texture = 1,  // "tex "
};

// "str.": 16 white texels (0xFFFFFFFF) then 16 red (0x00FF0000), repeated
// across every row from column 0.
void make_stripe_texture(uint32_t* texture);
// "xor ": grey (u XOR v) mod 256 in each colour byte, fourth byte 0.
void make_xor_texture(uint32_t* texture);
// "none": every texel 0xFFFFFFFF.
void make_white_texture(uint32_t* texture);

// Moves the image by (-dx, -dy) texels, vertically first; the strip no
// texel moves into keeps its old texels. A shift of 512 or more in one
// direction moves nothing in that direction.
void scroll_texture(uint32_t* texture, int32_t dx, int32_t dy);

// Heights before smoothing: the texel's (blue + green + red) / 3 for
// BumpSource::texture, random16(0, 255) per texel in index order otherwise
// (the seed is not reset).
void make_bump_heights(BumpSource source, const uint32_t* texture, uint8_t* bump_map, uint16_t& seed);

// Four in-place passes of h[i] = (h[i-1] + h[i+1] + h[i-512] + h[i+512]) >> 2
// in index order, indices modulo 512 * 512 (the image is a torus in index
// order; i-1 and i-512 already hold this pass's values).
void smooth_bump_map(uint8_t* bump_map);

// make_bump_heights, then smooth_bump_map.
void build_bump_map(BumpSource source, const uint32_t* texture, uint8_t* bump_map, uint16_t& seed);

}  // namespace brandlow
