// Flat shading: spans in groups of four pixels with masked stores, then the
// remainder one by one; triangles with fixed-point or float depth.
#include <immintrin.h>

#include <array>

#include "raster/fixed_edges.h"
#include "raster/flat_gouraud.h"
#include "raster/triangle_setup.h"

namespace brandlow {

namespace {

// Fills rows and triangles with one colour behind a depth test. A triangle function sets up the
// vertices, an edge walk calls back with both edges of a row, and the span function clips that
// row, derives the depth slope and tests each pixel against the stored depth. Each vector span and
// its scalar twin share one start function. The float pair must also round alike, so the order of
// its additions has to change in both or in neither.
constexpr uint32_t opaque = 0xff000000u;

// Depth step and the first visited column's depth; false if nothing to draw.
bool flat_span_start(const Band& band, int32_t y, FlatSpanEnd& a, FlatSpanEnd& b, SpanExtent& span,
                     Fixed24_8& depth, Fixed24_8& step) {
  // On false, depth and step stay unset, so callers must return without reading them.
  if (!span_extent(y, a.column, b.column, a, b, band, span)) return false;
  step = step_truncate(a.depth, b.depth, span.width());
  // The slope covers the whole span, so clipping moves the starting depth without tilting the
  // surface. With a.depth 10, step 0.5 and 3 clipped columns, the first visible depth is 11.5.
  depth = a.depth + step * span.clipped();
  return true;
}

bool flat_span_float_start(const RasterTarget& target, int32_t y, FlatSpanEndFloat& a, FlatSpanEndFloat& b,
                           SpanExtent& span, float& depth, float& step) {
  if (!span_extent(y, a.column, b.column, a, b, whole_view(target), span)) return false;
  step = (b.depth - a.depth) / static_cast<float>(span.width());
  depth = a.depth;
  if (span.clipped() > 0) depth = a.depth + step * static_cast<float>(span.clipped());
  return true;
}

}  // namespace

void draw_flat_span(const RasterTarget& target, const Band& band, int32_t y, FlatSpanEnd a, FlatSpanEnd b,
                    uint32_t colour) {
  SpanExtent span;
  Fixed24_8 depth, step;
  if (!flat_span_start(band, y, a, b, span, depth, step)) return;
  const size_t row = row_offset(target, y);
  uint32_t* pixels = target.frame_buffer + row;
  int32_t* cells = fixed_depth(target, row);
  const __m128i pixel = _mm_set1_epi32(static_cast<int32_t>(colour | opaque));
  // Fixed-point additions do not round, so one step * 4 lands on the same depths as four single
  // steps. That is why the scalar twin can keep a plain running sum.
  const Fixed24_8x4 group_step = Fixed24_8x4::splat(step * 4);
  Fixed24_8x4 depths = Fixed24_8x4::ramp(depth, step);
  int32_t x = span.first;
  // Masked store as a blend of the stored cells: the band is this worker's
  // alone, so reading back and writing all four is safe.
  for (; span.limit - x >= 4; x += 4) {
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
    const __m128i old_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
    // Strictly less: a lane at equal depth keeps both its old depth and its old pixel. The result
    // is all ones or all zeros per lane, so the bytewise blends below pick whole cells.
    const __m128i nearer = _mm_cmplt_epi32(depths.raw(), stored);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + x), _mm_blendv_epi8(stored, depths.raw(), nearer));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), _mm_blendv_epi8(old_pixels, pixel, nearer));
    depths += group_step;
  }
  // Every group moved all lanes on by four steps, so lane 0 now holds the depth of column x, even
  // if no group ran.
  depth = depths.lane<0>();
  for (; x < span.limit; ++x) {
    if (nearer_fixed(cells[x], depth)) pixels[x] = colour | opaque;
    // The depth advances whether or not the pixel passed, to stay in step with x.
    depth += step;
  }
}

void draw_flat_span_scalar(const RasterTarget& target, const Band& band, int32_t y, FlatSpanEnd a,
                           FlatSpanEnd b, uint32_t colour) {
  SpanExtent span;
  Fixed24_8 depth, step;
  if (!flat_span_start(band, y, a, b, span, depth, step)) return;
  const size_t row = row_offset(target, y);
  for (int32_t x = span.first; x < span.limit; ++x) {
    if (nearer_fixed(*fixed_depth(target, row + x), depth)) target.frame_buffer[row + x] = colour | opaque;
    depth += step;
  }
}

void draw_flat_span_float(const RasterTarget& target, int32_t y, FlatSpanEndFloat a, FlatSpanEndFloat b,
                          uint32_t colour) {
  SpanExtent span;
  float depth, step;
  if (!flat_span_float_start(target, y, a, b, span, depth, step)) return;
  const size_t row = row_offset(target, y);
  uint32_t* pixels = target.frame_buffer + row;
  float* cells = float_depth(target, row);
  const __m128i pixel = _mm_set1_epi32(static_cast<int32_t>(colour | opaque));
  // Lane k is base + k * step rather than a running sum, so rounding depends on this grouping.
  const __m128 lane_steps = _mm_mul_ps(_mm_set1_ps(step), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
  const __m128 group_step = _mm_set1_ps(4.0f * step);
  __m128 base = _mm_set1_ps(depth);
  int32_t x = span.first;
  // The blended stores write four cells, so a group may start only with four columns left. A span
  // over columns 5 to 14 takes groups at 5 and 9 and leaves 13 and 14 for the tail.
  for (; span.limit - x >= 4; x += 4) {
    const __m128 depths = _mm_add_ps(base, lane_steps);
    const __m128 stored = _mm_loadu_ps(cells + x);
    const __m128 nearer = _mm_cmplt_ps(depths, stored);
    _mm_storeu_ps(cells + x, _mm_blendv_ps(stored, depths, nearer));
    const __m128i old_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x),
                     _mm_blendv_epi8(old_pixels, pixel, _mm_castps_si128(nearer)));
    base = _mm_add_ps(base, group_step);
  }
  alignas(16) float tail[4];
  // The same sum as in the groups keeps the tail's rounding consistent. At most three columns
  // remain, so tail[3] is never read.
  _mm_store_ps(tail, _mm_add_ps(base, lane_steps));
  for (int k = 0; x < span.limit; ++x, ++k) {
    // A NaN depth fails this test as it fails the one in the groups, so such a pixel is not drawn.
    if (tail[k] <= cells[x]) {
      cells[x] = tail[k];
      pixels[x] = colour | opaque;
    }
  }
}

void draw_flat_span_float_scalar(const RasterTarget& target, int32_t y, FlatSpanEndFloat a,
                                 FlatSpanEndFloat b, uint32_t colour) {
  SpanExtent span;
  float depth, step;
  if (!flat_span_float_start(target, y, a, b, span, depth, step)) return;
  const size_t row = row_offset(target, y);
  float* cells = float_depth(target, row);
  const std::array<float, 4> lane_steps = {step * 0.0f, step * 1.0f, step * 2.0f, step * 3.0f};
  const float group_step = 4.0f * step;
  // Whole groups end here: first 5 and limit 15 give 5 + 10 / 4 * 4 = 13.
  const int32_t groups_end = span.first + (span.limit - span.first) / 4 * 4;
  float base = depth;
  for (int32_t x = span.first; x < span.limit; ++x) {
    // Lanes count from the first visible column, not from multiples of four, to match the vector
    // groups.
    const int32_t k = (x - span.first) % 4;
    const float d = base + lane_steps[k];
    const bool in_groups = x < groups_end;
    const float stored = cells[x];
    if (in_groups ? d < stored : d <= stored) {
      cells[x] = d;
      target.frame_buffer[row + x] = colour | opaque;
    }
    // The base moves once per group, after its last lane; adding step per pixel would round
    // differently.
    if (k == 3) base += group_step;
  }
}

void draw_flat_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                        const int16_t depth[3], uint32_t colour) {
  // Lanes: column, depth.
  using Lanes = FixedLanes<Fixed24_8, Fixed24_8>;
  constexpr auto rules = lane_rules<Lanes>({StepRule::truncate, StepRule::truncate});
  const auto traits = fixed_edge_traits(rules, [&](int32_t y, const Lanes& a, const Lanes& b) {
    draw_flat_span(target, band, y, {integer_part(a.get<0>()), a.get<1>()},
                   {integer_part(b.get<0>()), b.get<1>()}, colour);
  });
  VertexLanes<2> v[3];
  // The depth goes in lane 1, matching the order of Lanes; the positions are passed separately in
  // p.
  for (int i = 0; i < 3; ++i) v[i].lane[1] = depth[i];
  draw_triangle(traits, band, BandTest::rows, p, v);
}

namespace {

struct FlatFloatTraits {
  struct Vertex {
    float depth;
  };
  struct Edge {
    Fixed24_8 column{};
    float depth = 0;
  };
  const RasterTarget* target;
  uint32_t colour;

  Edge edge_start(int32_t x, const Vertex& v) const { return {from_int<Fixed24_8>(x), v.depth}; }
  Edge edge_step(int32_t x_from, const Vertex& from, int32_t x_to, const Vertex& to, int32_t dy) const {
    // The depth change is divided by dy, so dy must not be 0. From 1.0 to 3.0 over 4 rows the step
    // is 0.5.
    return {integer_step<Fixed24_8>(x_to - x_from, dy), (to.depth - from.depth) / static_cast<float>(dy)};
  }
  void edge_advance(Edge& e, const Edge& step) const {
    e.column += step.column;
    e.depth += step.depth;
  }
  void span(int32_t y, const Edge& a, const Edge& b) const {
    draw_flat_span_float(*target, y, {integer_part(a.column), a.depth}, {integer_part(b.column), b.depth},
                         colour);
  }
};

}  // namespace

void draw_flat_triangle_float(const RasterTarget& target, const PackedPoint p[3], const float depth[3],
                              uint32_t colour) {
  // Kept in the order of p, so that sorting pairs each depth with its own point.
  const FlatFloatTraits::Vertex v[3] = {{depth[0]}, {depth[1]}, {depth[2]}};
  const auto t = sort_by_row(p, v);
  // One vertex at 0 or above is enough to keep the triangle: columns -5, -1 and 3 are walked,
  // while -5, -1 and -2 are skipped. Triangles past the right or bottom edge are not rejected
  // here.
  const bool rows_negative = t.y[0] < 0 && t.y[1] < 0 && t.y[2] < 0;
  const bool columns_negative = t.x[0] < 0 && t.x[1] < 0 && t.x[2] < 0;
  if (rows_negative || columns_negative) return;
  walk_triangle(FlatFloatTraits{&target, colour}, t, whole_view(target));
}

}  // namespace brandlow
