// Where the 2D drawing kit draws: a top-down 32-bit bitmap, its row length
// in pixels, and the colour its lines and spans write.
#pragma once

#include <cstdint>

namespace brandlow {

inline constexpr uint32_t overlay_green = 0x0000FF00;

struct DrawContext {
  uint32_t* draw_target = nullptr;  // first pixel of the bitmap
  uint32_t draw_pitch = 0;          // pixels per row
  uint32_t draw_colour = overlay_green;
  uint32_t draw_rows = 0;  // rows of the bitmap; 0 = not given (rows are not checked)
};

}  // namespace brandlow
