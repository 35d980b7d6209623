// An in-memory window client area and the clipped 1:1 copies and fills the
// platform backends make into it. Both backends keep the client area as
// plain pixels; the SDL one uploads it to the window on present.
#pragma once

#include <cstdint>

namespace brandlow {

// Top-down 32-bit pixels, `width` per row, bytes B, G, R, ignored.
struct ClientArea {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Copies width x height source pixels (pitch pixels per row) to (x, y);
// whatever falls outside the client area is left out.
void copy_to_client(const ClientArea& client, int x, int y, int width, int height,
                    const uint32_t* source, int pitch);

// Fills the part of the rectangle that lies inside the client area.
void fill_client(const ClientArea& client, int x, int y, int width, int height, uint32_t colour);

}  // namespace brandlow
