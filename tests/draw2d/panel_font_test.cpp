#include "draw2d/panel_font.h"

#include <gtest/gtest.h>

namespace brandlow {
namespace {

// Block glyphs fix the layout: which byte holds which glyph row, which bit
// is which column, and that 0 is ink.
TEST(PanelFont, BlockGlyphsSitWhereTheLayoutSays) {
  for (int r = 0; r < glyph_height; ++r) {
    EXPECT_EQ(panel_font[13 * 256 + r * 16 + 4], 0x00) << "full block 0xDB, row " << r;
    EXPECT_EQ(panel_font[13 * 256 + r * 16 + 2], 0xF0) << "left half 0xDD: columns 0..3 ink";
    EXPECT_EQ(panel_font[13 * 256 + r * 16 + 1], 0x0F) << "right half 0xDE: columns 4..7 ink";
    EXPECT_EQ(panel_font[13 * 256 + r * 16 + 3], r < 8 ? 0xFF : 0x00) << "lower half 0xDC";
    EXPECT_EQ(panel_font[2 * 256 + r * 16 + 15], 0xFF) << "space 0x20";
  }
  EXPECT_EQ(panel_font_offset(0xDB, 0), 13 * 256 + 4);
  EXPECT_EQ(panel_font_offset('A', 15), 4 * 256 + 15 * 16 + 14);
}

int ink_count(uint8_t c) {
  int n = 0;
  for (int r = 0; r < glyph_height; ++r)
    for (int b = 0; b < glyph_width; ++b) n += glyph_ink(c, b, r);
  return n;
}

TEST(PanelFont, PrintableGlyphsHaveInkAndTheMathSignsReplaceCyrillic) {
  for (int c = 0x21; c < 0x7F; ++c) EXPECT_GT(ink_count(static_cast<uint8_t>(c)), 0) << c;
  for (int c = 0x80; c < 0xFF; ++c) EXPECT_GT(ink_count(static_cast<uint8_t>(c)), 0) << c;
  // >= and <= are mirror images of each other.
  for (int r = 0; r < glyph_height; ++r)
    for (int b = 0; b < glyph_width - 1; ++b)  // column 7 is the gap between glyphs
      EXPECT_EQ(glyph_ink(0xF2, b, r), glyph_ink(0xF3, 6 - b, r)) << b << "," << r;
  // A plain ASCII check: the bottom of 'L' is a horizontal bar.
  int bottom = 0;
  for (int r = 0; r < glyph_height; ++r) {
    int n = 0;
    for (int b = 0; b < glyph_width; ++b) n += glyph_ink('L', b, r);
    if (n >= 5) bottom = r;
  }
  EXPECT_GT(bottom, 8);
}

}  // namespace
}  // namespace brandlow
