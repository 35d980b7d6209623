/*
 * Compares a rendered name strip, pixel by pixel, with the glyphs of a short, an overlong and an
 * empty text.
 */
#include "ui/name_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw2d/panel_font.h"

namespace brandlow {
namespace {

// Black ink on opaque white; text past 36 characters is dropped.
TEST(NameStrip, BlackTextOnWhite) {
  const std::string long_text = std::string(36, 'M') + "WWWW";
  for (const std::string& text : {std::string("Phong"), long_text, std::string()}) {
    std::vector<uint32_t> strip(name_strip_width * name_strip_rows, 0x00123456);
    render_name_strip(text.c_str(), strip.data());
    for (int y = 0; y < name_strip_rows; ++y) {
      for (int x = 0; x < name_strip_width; ++x) {
        // Each character takes eight columns: x = 17 is column 1 of character 2. Columns past the
        // end of the text must be white.
        const size_t i = static_cast<size_t>(x / 8);
        const bool ink = i < text.size() && glyph_ink(static_cast<uint8_t>(text[i]), x % 8, y);
        ASSERT_EQ(strip[y * name_strip_width + x], ink ? 0x00000000u : 0x00FFFFFFu)
            << text << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace brandlow
