// Per-pixel lighting (drawing models 15 and 16): the vertex normals are
// interpolated across the triangle and every pixel that passes the float
// depth test is lit by the three lights of a PixelLightTable, in model 16
// times a bilinear sample of the texture.
//
// The triangles run in the four quadrant workers; each writes only inside
// its band. depth_buffer holds one float per pixel (cleared to
// depth_clear_float); smaller is nearer, and equal depths keep the first
// surface. The fourth byte of a written pixel is 0.
//
// Order of calls: default_pixel_light_table and normalise_pixel_lights once
// at start-up, then the triangles per face and band.
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"
#include "raster/float_walk.h"
#include "raster/pixel_lights.h"
#include "raster/raster.h"
#include "raster/span_kernels.h"

namespace brandlow {

// The three fixed lights, directions not yet normalised.
PixelLightTable default_pixel_light_table();

// Makes every direction unit length with the rsqrt estimate (start-up).
void normalise_pixel_lights(PixelLightTable& lights);

// Model 15: lit colour.
void draw_phong_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights);
void draw_phong_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights);

// Model 16: lit colour times the bilinear texture sample, on SSE or AVX2
// kernels (the same pixels; AVX2 only where span_kernels_supported).
void draw_phong_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights,
                                  SpanKernels kernels = fastest_span_kernels());
void draw_phong_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights,
                              SpanKernels kernels = fastest_span_kernels());

}  // namespace brandlow
