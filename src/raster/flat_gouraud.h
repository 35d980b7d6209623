// Flat and Gouraud shading: one colour per face, or blue, green and red
// interpolated from the vertices; fixed-point depth (depth x 256) or, for the
// float flat triangle, float depth over the whole view.
//
// The triangle operations sort, reject and walk (triangle_setup.h) and call
// their span operation per row. The spans are public for tests and
// benchmarks; each SIMD span has a scalar twin (_scalar) with the same
// result bit for bit.
#pragma once

#include <cstdint>

#include "raster/fixed_point.h"
#include "raster/raster.h"

namespace brandlow {

struct GouraudVertex {
  uint16_t blue = 0, green = 0, red = 0;  // 0..255
  int16_t depth = 0;
};

// Drawing models 0 and 2. The fourth byte of the pixels is 0.
void draw_gouraud_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                           const GouraudVertex v[3]);
// Drawing model 1; the face colour gets 0xff in its fourth byte.
void draw_flat_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                        const int16_t depth[3], uint32_t colour);
// Drawing model 10: whole view, float depth; skipped only when all rows or
// all columns are negative.
void draw_flat_triangle_float(const RasterTarget& target, const PackedPoint p[3], const float depth[3],
                              uint32_t colour);

// One end of a Gouraud span: integer column, integer channels, depth x 256.
struct GouraudSpanEnd {
  int32_t column = 0;
  int32_t blue = 0, green = 0, red = 0;
  Fixed24_8 depth{};
};

void draw_gouraud_span(const RasterTarget& target, const Band& band, int32_t y, GouraudSpanEnd a,
                       GouraudSpanEnd b);
void draw_gouraud_span_scalar(const RasterTarget& target, const Band& band, int32_t y, GouraudSpanEnd a,
                              GouraudSpanEnd b);

// One end of a flat span: integer column and depth (x 256, or float).
struct FlatSpanEnd {
  int32_t column = 0;
  Fixed24_8 depth{};
};
struct FlatSpanEndFloat {
  int32_t column = 0;
  float depth = 0;
};

void draw_flat_span(const RasterTarget& target, const Band& band, int32_t y, FlatSpanEnd a, FlatSpanEnd b,
                    uint32_t colour);
void draw_flat_span_scalar(const RasterTarget& target, const Band& band, int32_t y, FlatSpanEnd a,
                           FlatSpanEnd b, uint32_t colour);

// Whole view (rows 0..h-1). Groups of four replace only a nearer surface;
// the last (R - L) mod 4 pixels replace an equal one too.
void draw_flat_span_float(const RasterTarget& target, int32_t y, FlatSpanEndFloat a, FlatSpanEndFloat b,
                          uint32_t colour);
void draw_flat_span_float_scalar(const RasterTarget& target, int32_t y, FlatSpanEndFloat a,
                                 FlatSpanEndFloat b, uint32_t colour);

}  // namespace brandlow
