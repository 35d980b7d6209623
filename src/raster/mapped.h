// Texture and environment mapping: nearest texels of one or two 512 x 512
// images at affinely interpolated 8.8 map coordinates, fixed-point depth.
// Texel addresses wrap around the whole image (texel_index).
//
// draw_mapped_triangle: models 3 and 5 and the floor of model 0, the texel
// copied; it refuses a face with a map coordinate of 512 or more.
// draw_gouraud_textured_triangle: model 6, texel x vertex colour; depth and
// depth_buffer are depth x 128. draw_double_mapped_triangle: model 7,
// environment texel x texture texel, steps scaled by 255.
#pragma once

#include <cstdint>

#include "geometry/mesh.h"
#include "raster/fixed_point.h"
#include "raster/flat_gouraud.h"
#include "raster/raster.h"

namespace brandlow {

void draw_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                          const int16_t depth[3], const MapCoords uv[3], const uint32_t* image);
void draw_gouraud_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                    const GouraudVertex v[3], const MapCoords uv[3], const uint32_t* texture);
void draw_double_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                 const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                                 const uint32_t* environment, const uint32_t* texture);

// Span ends: integer column, everything else in full (x 256; model 6 depth
// x 128).
struct MappedSpanEnd {
  int32_t column = 0;
  Fixed24_8 u{}, v{}, depth{};
};
struct GouraudTexturedSpanEnd {
  int32_t column = 0;
  Fixed24_8 blue{}, green{}, red{}, u{}, v{};
  Fixed25_7 depth{};
};
struct DoubleMappedSpanEnd {
  int32_t column = 0;
  Fixed24_8 depth{}, texture_u{}, texture_v{}, environment_u{}, environment_v{};
};

void draw_mapped_span(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                      MappedSpanEnd b, const uint32_t* image);
void draw_mapped_span_scalar(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                             MappedSpanEnd b, const uint32_t* image);
void draw_gouraud_textured_span(const RasterTarget& target, const Band& band, int32_t y,
                                GouraudTexturedSpanEnd a, GouraudTexturedSpanEnd b, const uint32_t* texture);
void draw_double_mapped_span(const RasterTarget& target, const Band& band, int32_t y, DoubleMappedSpanEnd a,
                             DoubleMappedSpanEnd b, const uint32_t* environment, const uint32_t* texture);

}  // namespace brandlow
