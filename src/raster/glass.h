// See-through surfaces (drawing models 17, 18 and 19): every covered pixel
// receives the face's lit colour added with saturation to what the frame
// buffer holds, so the image does not depend on the order of the faces.
//
// These operations neither test nor write depth_buffer. They read what the
// depth pre-pass left there to learn whether a fragment is the front
// surface: one float per pixel for models 17 and 18, four ascending floats
// per pixel for model 19 (cell of pixel p at float index 4p). Model 19 never
// draws row 0. The fourth byte of a pixel is left as it is.
//
// Order of calls: the depth pre-pass over all faces, then the triangles per
// face and band (four quadrant workers), with the table of phong.h.
#pragma once

#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"
#include "raster/float_walk.h"
#include "raster/pixel_lights.h"
#include "raster/raster.h"

namespace brandlow {

// Model 17: lit colour, both sides alike, the highlight on the front surface.
void draw_glass_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const PixelLightTable& lights);
void draw_glass_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                     const FloatSpanEnd& b, const PixelLightTable& lights);

// Model 18: lit colour times the bilinear texture sample.
void draw_glass_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                  const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                                  const uint32_t* texture, const PixelLightTable& lights);
void draw_glass_textured_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                              const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights);

// Model 19: as model 18, weighted by the rank of the fragment among the four
// nearest depths (layer_weights in float_sample.h).
void draw_weighted_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                            const Vec3 normal[3], const float depth[3], const MapCoords uv[3],
                            const uint32_t* texture, const PixelLightTable& lights);
void draw_weighted_span(const RasterTarget& target, const Band& band, int32_t y, const FloatSpanEnd& a,
                        const FloatSpanEnd& b, const uint32_t* texture, const PixelLightTable& lights);

}  // namespace brandlow
