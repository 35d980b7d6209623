// The 2D drawing kit shared by the panels, the line drawing model, the
// editing overlays and the path editor: spans, 16.16 lines and one-pixel
// frames in the context's colour, and text in the panel font.
//
// Set the DrawContext (target, pitch, columns, colour, rows when known)
// before drawing. Callers keep their drawing inside the target; as a guard,
// pixels outside the columns 0 .. draw_columns - 1 (and, when draw_rows is
// given, outside the rows) are skipped rather than written.
#pragma once

#include <cstdint>

#include "draw2d/draw_context.h"

namespace brandlow {

inline constexpr uint32_t text_white = 0x00FFFFFF;

// Row y from min(xa, xb) up to, not including, max(xa, xb); the single
// pixel xa when xa == xb.
void draw_span(const DrawContext& context, int32_t y, int32_t xa, int32_t xb);

// A line from (xa, ya) to (xb, yb) in 16.16 fixed point, one span per row;
// the run is split over |ya - yb| + 1 rows.
void draw_line(const DrawContext& context, int32_t xa, int32_t ya, int32_t xb, int32_t yb);

// The closed one-pixel outline of columns x0..x1, rows y0..y1: bottom,
// right, top, left edge, in that order.
void draw_frame(const DrawContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A NUL-terminated 8-bit string in the panel font, white ink only (the
// background is left), first glyph's top-left at (x, y), 8 pixels a glyph.
// rows, when not 0, is the bitmap height: glyph rows below it are skipped.
void draw_text(int32_t x, int32_t y, const char* text, uint32_t* bitmap, uint32_t pitch, uint32_t rows = 0);

// draw_text with another ink colour (the name strip's black text).
void draw_text_ink(int32_t x, int32_t y, const char* text, uint32_t* bitmap, uint32_t pitch, uint32_t rows,
                   uint32_t ink);

}  // namespace brandlow
