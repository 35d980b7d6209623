// Depth-tested lines (drawing models 9, 11 and 12): one call per mesh edge,
// over the whole view, in the calling thread. A line is drawn whole or not
// at all: both ends must lie in the visible area, else nothing is drawn.
// The walk starts at one end (the smaller column, or the smaller row for
// steep and vertical lines) and never draws the other.
//
// draw_gouraud_line: float depth cells (cleared to depth_clear_float),
// colour interpolated between the ends; ends on row 0 or column 0 hide it.
// draw_mapped_line: fixed-point depth cells (depth x 256, cleared to
// depth_clear_fixed), the nearest texel of an image copied.
#pragma once

#include <cstdint>

#include "geometry/mesh.h"
#include "raster/raster.h"

namespace brandlow {

// attr = depth, blue, green, red (channels 0..255).
void draw_gouraud_line(const RasterTarget& target, PackedPoint a, PackedPoint b, const float attr_a[4],
                       const float attr_b[4]);

struct LineEnd {
  int16_t x = 0, y = 0, depth = 0;
  MapCoords uv;
};

void draw_mapped_line(const RasterTarget& target, const LineEnd& a, const LineEnd& b, const uint32_t* image);

}  // namespace brandlow
