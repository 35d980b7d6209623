// An in-memory window client area and the clipped 1:1 copies and fills the
// platform backends make into it. Both backends keep the client area as
// plain pixels; the SDL one uploads it to the window on present, and only
// the rectangles that changed.
#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace brandlow {

// Top-down 32-bit pixels, `width` per row, bytes B, G, R, ignored.
struct ClientArea {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// A client rectangle; empty when width or height is 0.
struct ClientRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Copies width x height source pixels (pitch pixels per row) to (x, y);
// whatever falls outside the client area is left out. Returns the rows
// whose pixels changed, across the clipped width (empty: nothing changed).
ClientRect copy_to_client(const ClientArea& client, int x, int y, int width, int height,
                          const uint32_t* source, int pitch);

// Fills the part of the rectangle that lies inside the client area;
// returns what changed, as copy_to_client does.
ClientRect fill_client(const ClientArea& client, int x, int y, int width, int height, uint32_t colour);

// The part of the rectangle that lies inside the client area (empty when
// none does).
ClientRect clip_rect(const ClientArea& client, int x, int y, int width, int height);

// The smallest rectangle holding both (an empty one adds nothing).
ClientRect merge_rects(const ClientRect& a, const ClientRect& b);

// Moves the client area into new memory of width x height pixels (held by
// `memory` from then on), with the old picture at its top left and black
// elsewhere, as a resized window keeps showing what it showed. False, with
// nothing changed, when memory is refused or a side is not positive.
bool resize_client_area(PageArray<uint32_t>& memory, ClientArea& client, int width, int height);

}  // namespace brandlow
