// The 8 x 16 panel font: 256 glyphs in the PC Cyrillic code-page order
// (ASCII in the lower half), with >=, <=, the integral halves, the division
// sign and approximately-equal at 0xF2 .. 0xF7.
//
// Layout: a 128 x 256 one-bit image of the 16 x 16 glyph grid turned by
// 180 degrees. Row r of glyph c is the byte at
// (c >> 4) * 256 + r * 16 + (15 - (c & 15)); bit b is column b (bit 0 is
// the left column); a 0 bit is ink, a 1 bit background.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;
inline constexpr int panel_font_bytes = 4096;

extern const uint8_t panel_font[panel_font_bytes];

constexpr int panel_font_offset(uint8_t c, int row) { return (c >> 4) * 256 + row * 16 + (15 - (c & 15)); }

// True where glyph c has ink at (column, row).
inline bool glyph_ink(uint8_t c, int column, int row) {
  return ((panel_font[panel_font_offset(c, row)] >> column) & 1) == 0;
}

}  // namespace brandlow
