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

bool mapped_span_start(const Band& band, int32_t y, MappedSpanEnd& a, MappedSpanEnd& b, SpanExtent& extent,
                       SpanLanes<3>& lanes) {
  if (!span_extent(y, a.column, b.column, a, b, band, extent)) return false;
  constexpr std::array<SpanStep, 3> rules = {SpanStep::truncate, SpanStep::truncate, SpanStep::truncate};
  lanes = start_span_lanes<3>({a.u, a.v, a.depth}, {b.u, b.v, b.depth}, rules, extent);
  return true;
}

// Pixels x..limit-1 one by one, lanes holding u, v and depth at x.
void draw_mapped_pixels(uint32_t* pixels, int32_t* cells, int32_t x, int32_t limit, SpanLanes<3>& lanes,
                        const uint32_t* image) {
  for (; x < limit; ++x) {
    if (nearer_fixed(cells[x], lanes.value[2])) pixels[x] = image[texel_index(lanes.value[0], lanes.value[1])];
    lanes.advance();
  }
}

// Whole groups of four from extent.first; returns the first column left,
// with the lanes advanced to it.
int32_t draw_mapped_groups(uint32_t* pixels, int32_t* cells, const SpanExtent& extent, SpanLanes<3>& lanes,
                           const uint32_t* image) {
  const __m128i lane_index = _mm_setr_epi32(0, 1, 2, 3);
  const auto four = [&](int i) {
    return _mm_add_epi32(_mm_set1_epi32(lanes.value[i]),
                         _mm_mullo_epi32(_mm_set1_epi32(lanes.step[i]), lane_index));
  };
  const auto group_step = [&](int i) { return _mm_set1_epi32(wrapping_mul(lanes.step[i], 4)); };
  Fixed24_8x4 u = four(0), v = four(1), depth = four(2);
  const Fixed24_8x4 u_step = group_step(0), v_step = group_step(1), depth_step = group_step(2);
  const __m128i index_mask = _mm_set1_epi32(static_cast<int32_t>(image_index_mask));
  int32_t x = extent.first;
  // Masked store as a blend: the band is this worker's alone.
  for (; extent.limit - x >= 4; x += 4) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
    const __m128i nearer = _mm_cmplt_epi32(depth, stored);
    if (_mm_movemask_epi8(nearer) != 0) {
      // texel_index of each lane: (row x 512 + column) mod 2^18.
      const __m128i rows = _mm_slli_epi32(_mm_srai_epi32(v, fraction_bits_24_8), 9);
      const __m128i index = _mm_and_si128(_mm_add_epi32(rows, _mm_srai_epi32(u, fraction_bits_24_8)), index_mask);
      const __m128i texels =
          _mm_setr_epi32(static_cast<int32_t>(image[static_cast<uint32_t>(_mm_cvtsi128_si32(index))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 1))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 2))]),
                         static_cast<int32_t>(image[static_cast<uint32_t>(_mm_extract_epi32(index, 3))]));
      const __m128i old_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + x), _mm_blendv_epi8(stored, depth, nearer));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_blendv_epi8(old_pixels, texels, nearer));
    }
    u = _mm_add_epi32(u, u_step);
    v = _mm_add_epi32(v, v_step);
    depth = _mm_add_epi32(depth, depth_step);
  }
  lanes.value = {_mm_cvtsi128_si32(u), _mm_cvtsi128_si32(v), _mm_cvtsi128_si32(depth)};
  return x;
}

}  // namespace

void draw_mapped_span(const RasterTarget& target, const Band& band, int32_t y, MappedSpanEnd a,
                      MappedSpanEnd b, const uint32_t* image) {
  SpanExtent extent;
  SpanLanes<3> lanes;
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
  SpanLanes<3> lanes;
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
  constexpr std::array<LaneRule, 4> rules = {LaneRule{}, LaneRule{}, LaneRule{}, LaneRule{}};
  const auto traits =
      fixed_edge_traits(rules, [&](int32_t y, const FixedLanes<4>& a, const FixedLanes<4>& b) {
        auto end = [](const FixedLanes<4>& e) {
          return MappedSpanEnd{integer_part_24_8(e.lane[0]), e.lane[1], e.lane[2], e.lane[3]};
        };
        draw_mapped_span(target, band, y, end(a), end(b), image);
      });
  FixedLanes<4> lanes[3];
  for (int i = 0; i < 3; ++i) lanes[i] = {{0, uv[i].u, uv[i].v, depth[i]}};
  draw_triangle(traits, band, BandTest::rows, p, lanes);
}

}  // namespace brandlow
