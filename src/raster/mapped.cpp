// The texel-copying mapped triangle (models 3, 5 and the floor of model 0):
// spans in groups of four pixels with masked stores, then the remainder one
// by one.
#include "raster/mapped.h"

#include <immintrin.h>

#include "raster/fixed_edges.h"
#include "raster/span_lanes.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

// Lanes of a mapped span: u, v, depth.
using MappedLanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8>;

bool mapped_span_start(const Band& band, int32_t y, MappedSpanEnd& a, MappedSpanEnd& b, SpanExtent& extent,
                       SpanLanes<MappedLanes>& lanes) {
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return false;
  constexpr std::array<SpanStep, 3> rules = {SpanStep::truncate, SpanStep::truncate, SpanStep::truncate};
  lanes =
      start_span_lanes(MappedLanes::of(a.u, a.v, a.depth), MappedLanes::of(b.u, b.v, b.depth), rules, extent);
  return true;
}

// Pixels x..limit-1 one by one, lanes holding u, v and depth at x.
void draw_mapped_pixels(uint32_t* pixels, int32_t* cells, int32_t x, int32_t limit,
                        SpanLanes<MappedLanes>& lanes, const uint32_t* image) {
  for (; x < limit; ++x) {
    const MappedLanes& q = lanes.value;
    if (nearer_fixed(cells[x], q.get<2>())) pixels[x] = image[texel_index(q.get<0>(), q.get<1>())];
    lanes.advance();
  }
}

// Whole groups of four from extent.first; returns the first column left,
// with the lanes advanced to it.
int32_t draw_mapped_groups(uint32_t* pixels, int32_t* cells, const SpanExtent& extent,
                           SpanLanes<MappedLanes>& lanes, const uint32_t* image) {
  const MappedLanes& value = lanes.value;
  const MappedLanes& step = lanes.step;
  Fixed24_8x4 u = Fixed24_8x4::ramp(value.get<0>(), step.get<0>());
  Fixed24_8x4 v = Fixed24_8x4::ramp(value.get<1>(), step.get<1>());
  Fixed24_8x4 depth = Fixed24_8x4::ramp(value.get<2>(), step.get<2>());
  const Fixed24_8x4 u_step = Fixed24_8x4::splat(step.get<0>() * 4),
                    v_step = Fixed24_8x4::splat(step.get<1>() * 4),
                    depth_step = Fixed24_8x4::splat(step.get<2>() * 4);
  const __m128i index_mask = _mm_set1_epi32(static_cast<int32_t>(image_index_mask));
  int32_t x = extent.first;
  // Masked store as a blend: the band is this worker's alone.
  for (; extent.limit - x >= 4; x += 4) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
    const __m128i nearer = _mm_cmplt_epi32(depth.raw(), stored);
    if (_mm_movemask_epi8(nearer) != 0) {
      // texel_index of each lane: (row x 512 + column) mod 2^18.
      const __m128i rows = _mm_slli_epi32(v.integer_parts(), 9);
      const __m128i index = _mm_and_si128(_mm_add_epi32(rows, u.integer_parts()), index_mask);
      const __m128i texels =
          _mm_setr_epi32(static_cast<int32_t>(image[static_cast<uint32_t>(_mm_cvtsi128_si32(index))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 1))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 2))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 3))]));
      const __m128i old_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + x), _mm_blendv_epi8(stored, depth.raw(), nearer));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_blendv_epi8(old_pixels, texels, nearer));
    }
    u += u_step;
    v += v_step;
    depth += depth_step;
  }
  lanes.value = MappedLanes::of(u.lane<0>(), v.lane<0>(), depth.lane<0>());
  return x;
}

}  // namespace

void draw_mapped_span(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                      MappedSpanEnd b, const uint32_t* image) {
  SpanExtent extent;
  SpanLanes<MappedLanes> lanes;
  if (!mapped_span_start(band, y, a, b, extent, lanes)) return;
  const size_t row = row_offset(target, y);
  uint32_t* pixels = target.frame_buffer + row;
  int32_t* cells = fixed_depth(target, row);
  int32_t x = extent.first;
  // Most spans of a detailed mesh are a few pixels: groups only where there is one.
  if (extent.limit - x >= 4) x = draw_mapped_groups(pixels, cells, extent, lanes, image);
  draw_mapped_pixels(pixels, cells, x, extent.limit, lanes, image);
}

void draw_mapped_span_scalar(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                             MappedSpanEnd b, const uint32_t* image) {
  SpanExtent extent;
  SpanLanes<MappedLanes> lanes;
  if (!mapped_span_start(band, y, a, b, extent, lanes)) return;
  const size_t row = row_offset(target, y);
  draw_mapped_pixels(target.frame_buffer + row, fixed_depth(target, row), extent.first, extent.limit, lanes,
                     image);
}

void draw_mapped_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                          const int16_t depth[3], const MapCoords uv[3], const uint32_t* image) {
  for (int i = 0; i < 3; ++i)
    if (uv[i].u >= image_side || uv[i].v >= image_side) return;
  // Lanes: column, u, v, depth.
  using Lanes = FixedLanes<Fixed24_8, Fixed24_8, Fixed24_8, Fixed24_8>;
  constexpr StepRule t = StepRule::truncate;
  constexpr auto rules = lane_rules<Lanes>({t, t, t, t});
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    auto end = [](const Lanes& e) {
      return MappedSpanEnd{integer_part(e.get<0>()), e.get<1>(), e.get<2>(), e.get<3>()};
    };
    draw_mapped_span(target, band, y, end(a), end(b), image);
  });
  VertexLanes<4> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, uv[i].u, uv[i].v, depth[i]}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
