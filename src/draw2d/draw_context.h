// Where the 2D drawing kit draws: a top-down 32-bit bitmap, its row pitch
// and width in pixels, and the colour its lines and spans write.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr uint32_t overlay_green = 0x0000FF00;

struct DrawContext {
  uint32_t* draw_target = nullptr;  // first pixel of the bitmap
  uint32_t draw_pitch = 0;          // pixels from one row to the next
  uint32_t draw_colour = overlay_green;
  uint32_t draw_rows = 0;     // rows of the bitmap; 0 = not given (rows are not checked)
  uint32_t draw_columns = 0;  // columns of the bitmap (at most draw_pitch); none are drawn past it
};

}  // namespace brandlow
