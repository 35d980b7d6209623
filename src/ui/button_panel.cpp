/*
 * Paints the button table into a 32-bit bitmap supplied by the caller. A redraw clears all of it
 * and walks the rows up to the terminator, so anything drawn on top before, such as an armed
 * frame, has to be drawn again afterwards.
 */
#include "ui/button_panel.h"

#include "draw2d/draw_kit.h"
#include "draw2d/fill_words.h"

namespace brandlow {

DrawContext panel_draw_context(uint32_t* panel_bitmap) {
  return DrawContext{panel_bitmap, panel_width, overlay_green, panel_height, panel_width};
}

void redraw_button_panel(const ButtonTable& table, uint32_t* panel_bitmap) {
  fill_words(panel_bitmap, panel_width * panel_height, 0x00000000);
  const DrawContext context = panel_draw_context(panel_bitmap);
  for (int row = 0; table.rows[row].state != terminator_state; ++row) {
    const ButtonRecord& r = table.rows[row];
    draw_frame(context, r.x0, r.y0, r.x1, r.y1);
    draw_text(r.x0 + label_offset, r.y0, r.label, panel_bitmap, panel_width, panel_height);
    // A value at or past value_count gets no text, which keeps the index inside the label array.
    if (r.value_labels != nullptr && r.value < r.value_count)
      draw_text(r.x0 + value_label_offset, r.y0, r.value_labels[r.value], panel_bitmap, panel_width,
                panel_height);
  }
}

void draw_armed_frame(const ButtonTable& table, int row, uint32_t* panel_bitmap) {
  if (row < 0 || row >= button_count) return;
  const ButtonRecord& r = table.rows[row];
  draw_frame(panel_draw_context(panel_bitmap), r.x0 + 2, r.y0 + 2, r.x1 - 2, r.y1 - 2);
}

}  // namespace brandlow
