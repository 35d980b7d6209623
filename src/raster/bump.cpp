// Bump-mapped triangles (models 4 and 8) and the displaced lookup.
#include "raster/bump.h"

#include <immintrin.h>

#include "raster/fixed_edges.h"
#include "raster/span_lanes.h"
#include "raster/texels.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

// Column and row are checked separately because the index alone would hide an overrun: column 512
// of row 3 would read the first texel of row 4.
uint32_t environment_at(int32_t column, int32_t row, const uint32_t* environment) {
  if (column < 0 || column >= static_cast<int32_t>(image_side) || row < 0 ||
      row >= static_cast<int32_t>(image_side))
    return 0;
  return environment[static_cast<uint32_t>(row) * image_side + static_cast<uint32_t>(column)];
}

// Left unmasked, so the result may lie outside the image. Unsigned arithmetic wraps modulo 2^32, a
// multiple of the 2^18 texels, so callers can add a neighbour offset first and mask once
// afterwards.
uint32_t bump_centre(Fixed24_8 bump_u, Fixed24_8 bump_v) {
  return static_cast<uint32_t>(integer_part(bump_v)) * image_side +
         static_cast<uint32_t>(integer_part(bump_u));
}

}  // namespace

uint32_t bump_environment_texel(Fixed24_8 bump_u, Fixed24_8 bump_v, Fixed24_8 environment_u,
                                Fixed24_8 environment_v, const uint32_t* environment, const uint8_t* bump) {
  const __m128i centre = _mm_set1_epi32(static_cast<int32_t>(bump_centre(bump_u, bump_v)));
  const __m128i offsets =
      _mm_setr_epi32(-1, 1, -static_cast<int32_t>(image_side), static_cast<int32_t>(image_side));
  // The mask wraps the image as one run of 2^18 texels. For centre 0 the indices become 262143, 1,
  // 261632 and 512, so the left neighbour of column 0 is column 511 of the row before, not of its
  // own row.
  const __m128i index =
      _mm_and_si128(_mm_add_epi32(centre, offsets), _mm_set1_epi32(static_cast<int32_t>(image_index_mask)));
  // _mm_store_si128 needs a 16-byte aligned address.
  alignas(16) uint32_t k[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
  // Heights are bytes, so a slope shifts the lookup by at most 255 texels either way. Heights 90
  // and 70 with environment v at 300 give column 320; with v at 500 they give 520, which is off
  // the image and yields 0.
  const int32_t column = bump[k[0]] - bump[k[1]] + integer_part(environment_v);
  const int32_t row = bump[k[2]] - bump[k[3]] + integer_part(environment_u);
  return environment_at(column, row, environment);
}

uint32_t bump_environment_texel_scalar(Fixed24_8 bump_u, Fixed24_8 bump_v, Fixed24_8 environment_u,
                                       Fixed24_8 environment_v, const uint32_t* environment,
                                       const uint8_t* bump) {
  const uint32_t i = bump_centre(bump_u, bump_v);
  // Masking at each read lets i - 1 and i - image_side wrap below zero, as the vector form does.
  auto h = [bump](uint32_t k) { return int32_t{bump[k & image_index_mask]}; };
  const int32_t column = h(i - 1) - h(i + 1) + integer_part(environment_v);
  const int32_t row = h(i - image_side) - h(i + image_side) + integer_part(environment_u);
  return environment_at(column, row, environment);
}

namespace {

// Lanes of a bump span: depth, bump u, v, environment u, v, texture u, v.
using BumpLanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;

template <bool textured>
void bump_span(const RasterTarget& target, const Band& band, int32_t y, BumpSpanEnd a, BumpSpanEnd b,
               const uint32_t* environment, const uint8_t* bump, const uint32_t* texture) {
  SpanExtent extent;
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return;
  constexpr auto f = SpanStep::float_round;
  constexpr auto depth_rule = textured ? SpanStep::round_nearest : SpanStep::truncate;
  auto lanes = start_span_lanes(
      BumpLanes::of(a.depth, a.bump_u, a.bump_v, a.environment_u, a.environment_v, a.texture_u, a.texture_v),
      BumpLanes::of(b.depth, b.bump_u, b.bump_v, b.environment_u, b.environment_v, b.texture_u, b.texture_v),
      {depth_rule, f, f, f, f, f, f}, extent);
  const size_t row = row_offset(target, y);
  for (int32_t x = extent.first; x < extent.limit; ++x) {
    const BumpLanes& q = lanes.value;
    if (nearer_fixed(*fixed_depth(target, row + x), q.get<0>())) {
      uint32_t pixel =
          bump_environment_texel(q.get<1>(), q.get<2>(), q.get<3>(), q.get<4>(), environment, bump);
      if constexpr (textured) {
        // A zero texel stays zero, so the texture read is skipped.
        if (pixel != 0) pixel = modulate_bytes(pixel, texture[texel_index(q.get<5>(), q.get<6>())]);
      }
      // Zero is written too: a lookup off the image paints black over what was there.
      target.frame_buffer[row + x] = pixel;
    }
    // Runs for hidden pixels as well, otherwise the lanes would fall behind x.
    lanes.advance();
  }
}

template <bool textured>
void bump_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                   const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                   const uint32_t* environment, const uint8_t* bump, const uint32_t* texture) {
  // Lanes: column, then the span lanes.
  using Lanes =
      FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;
  constexpr StepRule fixed = textured ? StepRule::round_nearest : StepRule::truncate;
  // Map lanes start at value x 256 but step by 255, so they stop just short of the far vertex:
  // from 0 to 100 over 10 rows the step is 2550, and ten steps give 25500, integer part 99 instead
  // of 100.
  constexpr StepRule map = textured ? StepRule::scale255_exact : StepRule::scale255_estimate;
  constexpr auto rules = lane_rules<Lanes>({fixed, fixed, map, map, map, map, map, map});
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    // Only the column loses its fraction, rounded down: raw 704 (2.75) gives 2. The other lanes
    // stay x 256 for the span.
    auto end = [](const Lanes& e) {
      return BumpSpanEnd{integer_part(e.get<0>()),
                         e.get<1>(),
                         e.get<2>(),
                         e.get<3>(),
                         e.get<4>(),
                         e.get<5>(),
                         e.get<6>(),
                         e.get<7>()};
    };
    bump_span<textured>(target, band, y, end(a), end(b), environment, bump, texture);
  });
  VertexLanes<8> lanes[3];
  // The order must match the get<I>() reads above. Lane 0 is a placeholder, since edge_start takes
  // the column from the position. tex fills both the bump and the texture lanes.
  for (int i = 0; i < 3; ++i)
    lanes[i] = {{0, depth[i], tex[i].u, tex[i].v, env[i].u, env[i].v, tex[i].u, tex[i].v}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace

void draw_bump_span(const RasterTarget& target, const Band& band, int32_t y, BumpSpanEnd a, BumpSpanEnd b,
                    const uint32_t* environment, const uint8_t* bump) {
  // The null texture is never read, because the untextured instantiation drops that branch at
  // compile time; texture_u and texture_v may stay zero.
  bump_span<false>(target, band, y, a, b, environment, bump, nullptr);
}

void draw_bump_textured_span(const RasterTarget& target, const Band& band, int32_t y, BumpSpanEnd a,
                             BumpSpanEnd b, const uint32_t* environment, const uint8_t* bump,
                             const uint32_t* texture) {
  bump_span<true>(target, band, y, a, b, environment, bump, texture);
}

void draw_bump_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                        const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                        const uint32_t* environment, const uint8_t* bump) {
  bump_triangle<false>(target, band, p, depth, env, tex, environment, bump, nullptr);
}

// env and tex share a type, so the compiler won't notice if they are swapped.
void draw_bump_textured_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                                 const int16_t depth[3], const MapCoords env[3], const MapCoords tex[3],
                                 const uint32_t* environment, const uint8_t* bump, const uint32_t* texture) {
  bump_triangle<true>(target, band, p, depth, env, tex, environment, bump, texture);
}

}  // namespace brandlow
