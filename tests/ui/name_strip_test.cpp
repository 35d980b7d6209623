#include "ui/name_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw2d/panel_font.h"

namespace brandlow {
namespace {

// Black ink on opaque white; text past the strip's characters (36 for the
// name, fewer or more for a notice) is dropped.
TEST(NameStrip, BlackTextOnWhite) {
  const std::string long_text = std::string(36, 'M') + "WWWW";
  for (const int chars : {name_strip_chars, 5, strip_notice_chars}) {
    for (const std::string& text : {std::string("Phong"), long_text, std::string()}) {
      const int width = chars * 8;
      std::vector<uint32_t> strip(width * name_strip_rows + 1, 0x00123456);
      render_text_strip(text.c_str(), chars, strip.data());
      for (int y = 0; y < name_strip_rows; ++y) {
        for (int x = 0; x < width; ++x) {
          const size_t i = static_cast<size_t>(x / 8);
          const bool ink = i < text.size() && glyph_ink(static_cast<uint8_t>(text[i]), x % 8, y);
          ASSERT_EQ(strip[y * width + x], ink ? 0x00000000u : 0x00FFFFFFu) << text << " " << x << "," << y;
        }
      }
      EXPECT_EQ(strip.back(), 0x00123456u) << "nothing past the strip";
    }
  }
}

}  // namespace
}  // namespace brandlow
