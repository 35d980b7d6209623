// The button panel bitmap: 400 x 250 pixels, each button a green frame
// with its label and, where it has value labels, its current value.
//
// redraw_button_panel draws the whole bitmap from the table; the caller
// copies it to the window. draw_armed_frame adds the inner frame of a
// pressed button; the next redraw removes it.
#pragma once

#include <cstdint>

#include "draw2d/draw_context.h"
#include "ui/buttons.h"

namespace brandlow {

inline constexpr int panel_width = 400;
inline constexpr int panel_height = 250;
inline constexpr int label_offset = 3;         // label column from x0
inline constexpr int value_label_offset = 93;  // value label column from x0

// The drawing context of the panel bitmap (pitch 400, green).
DrawContext panel_draw_context(uint32_t* panel_bitmap);

// Black background, then per row: frame, label at x0 + 3, value label at
// x0 + 93.
void redraw_button_panel(const ButtonTable& table, uint32_t* panel_bitmap);

// The armed look: a second frame 2 pixels inside the button's. Out-of-range
// rows draw nothing.
void draw_armed_frame(const ButtonTable& table, int row, uint32_t* panel_bitmap);

}  // namespace brandlow
