// Bump mapping: the environment map looked up at the vertex-normal
// coordinates, displaced per pixel by the slope of the bump map (its four
// wrapped neighbours). The environment lookup is transposed: its row comes
// from the environment u, its column from v. A displaced lookup outside
// 0..511 gives a black pixel; the depth is stored either way.
//
// draw_bump_triangle (model 4) writes the environment texel;
// draw_bump_textured_triangle (model 8) multiplies it by the texture texel.
// Model 4 truncates its column and depth steps and uses the estimate
// reciprocal for the map steps; model 8 rounds and divides exactly.
#pragma once

#include <cstdint>

#include "geometry/mesh.h"
#include "raster/fixed_point.h"
#include "raster/raster.h"

namespace brandlow {

void draw_bump_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                        const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                        const uint32_t* environment, const uint8_t* bump);
void draw_bump_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                 const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                                 const uint32_t* environment, const uint8_t* bump, const uint32_t* texture);

// Span ends: integer column, the rest x 256. The texture coordinates address
// both the bump map and (model 8) the texture.
struct BumpSpanEnd {
  int32_t column = 0;
  Fixed24_8 depth{}, bump_u{}, bump_v{}, environment_u{}, environment_v{};
  Fixed24_8 texture_u{}, texture_v{};  // model 8 only
};

void draw_bump_span(const RasterTarget& target, const Band& band, int32_t y, BumpSpanEnd a, BumpSpanEnd b,
                    const uint32_t* environment, const uint8_t* bump);
void draw_bump_textured_span(const RasterTarget& target, const Band& band, int32_t y, BumpSpanEnd a,
                             BumpSpanEnd b, const uint32_t* environment, const uint8_t* bump,
                             const uint32_t* texture);

// The displaced environment texel at one pixel, or 0 when the displaced
// coordinates leave the image. The four neighbour addresses are formed in
// one 4-lane vector; the scalar twin gives the same result.
uint32_t bump_environment_texel(Fixed24_8 bump_u, Fixed24_8 bump_v, Fixed24_8 environment_u,
                                Fixed24_8 environment_v, const uint32_t* environment, const uint8_t* bump);
uint32_t bump_environment_texel_scalar(Fixed24_8 bump_u, Fixed24_8 bump_v, Fixed24_8 environment_u,
                                       Fixed24_8 environment_v, const uint32_t* environment,
                                       const uint8_t* bump);

}  // namespace brandlow
