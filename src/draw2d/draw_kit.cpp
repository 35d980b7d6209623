/*
 * Draws spans, lines, frames and text straight into a 32-bit bitmap. Frames are built from lines
 * and lines from spans, so draw_span does the clipping for all three. Text takes its bitmap
 * directly and clips each pixel itself, against the pitch rather than a column count.
 */
#include "draw2d/draw_kit.h"

#include <algorithm>

#include "draw2d/panel_font.h"

namespace brandlow {

void draw_span(const DrawContext& context, int32_t y, int32_t xa, int32_t xb) {
  if (y < 0 || (context.draw_rows != 0 && static_cast<uint32_t>(y) >= context.draw_rows)) return;
  int64_t first = std::min(xa, xb);
  // Widened before adding 1, so xa at the 32-bit maximum does not overflow.
  int64_t limit = xa == xb ? int64_t{xa} + 1 : std::max(xa, xb);
  first = std::max<int64_t>(first, 0);
  limit = std::min<int64_t>(limit, context.draw_columns);
  uint32_t* row = context.draw_target + static_cast<size_t>(y) * context.draw_pitch;
  for (int64_t x = first; x < limit; ++x) row[x] = context.draw_colour;
}

void draw_line(const DrawContext& context, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  if (ya == yb) {
    draw_span(context, ya, xa, xb);
    return;
  }
  if (ya < yb) {
    std::swap(xa, xb);
    std::swap(ya, yb);
  }
  // 16.16 steps; the + 1 spreads the run over every row including both ends.
  // 64-bit so that no coordinate makes the product overflow.
  const int64_t step_16_16 = (int64_t{xa} - xb) * 65536 / (int64_t{ya} - yb + 1);
  // Starting just under half a pixel makes the shift round to nearest. From (0, 0) to (9, 2) the
  // step is 3.0, giving columns 0-2, 3-5 and 6-8.
  int64_t x_16_16 = int64_t{xb} * 65536 + 0x7FFF;
  for (int64_t y = yb; y <= ya; ++y) {
    const int64_t next_16_16 = x_16_16 + step_16_16;
    draw_span(context, static_cast<int32_t>(y), static_cast<int32_t>(x_16_16 >> 16),
              static_cast<int32_t>(next_16_16 >> 16));
    x_16_16 = next_16_16;
  }
}

// Horizontal edges stop before x1; the right edge, drawn one pixel per row with both ends
// included, fills that column.
void draw_frame(const DrawContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  draw_line(context, x1, y1, x0, y1);
  draw_line(context, x1, y1, x1, y0);
  draw_line(context, x1, y0, x0, y0);
  draw_line(context, x0, y1, x0, y0);
}

void draw_text(int32_t x, int32_t y, const char* text, uint32_t* bitmap, uint32_t pitch, uint32_t rows) {
  draw_text_ink(x, y, text, bitmap, pitch, rows, text_white);
}

void draw_text_ink(int32_t x, int32_t y, const char* text, uint32_t* bitmap, uint32_t pitch, uint32_t rows,
                   uint32_t ink) {
  for (int64_t left = x; *text != '\0'; ++text, left += glyph_width) {
    // Unsigned, so that bytes above 127 select the upper glyphs instead of a negative index.
    const auto c = static_cast<uint8_t>(*text);
    for (int r = 0; r < glyph_height; ++r) {
      const int64_t py = int64_t{y} + r;
      if (py < 0 || (rows != 0 && py >= rows)) continue;
      for (int b = 0; b < glyph_width; ++b) {
        const int64_t px = left + b;
        if (px < 0 || px >= pitch || !glyph_ink(c, b, r)) continue;
        bitmap[py * pitch + px] = ink;
      }
    }
  }
}

}  // namespace brandlow
