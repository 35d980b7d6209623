// The float families' (Phong, glass, weighted transparency) part of the
// shared triangle set-up: their edge values and the per-pixel stepping of
// their spans. Sorting, band rejection, the halves and the span ordering
// and clipping come from triangle_setup.h.
//
// Edge columns are Fixed22_10 stepped by trunc(dx x 1024 / dy); the normal
// and (depth, u, v) are 4-lane floats stepped by exact division and
// advanced row by row (no multiplication shortcut), so every band sees the
// same edge values. Spans receive the integer column and the float vectors
// in full precision.
//
// Order of calls: a family's triangle calls draw_float_triangle with its
// span; its span calls walk_float_span4 with a four-column callable.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "common/vec.h"
#include "geometry/mesh.h"
#include "raster/fixed_point.h"
#include "raster/raster.h"
#include "raster/triangle_setup.h"

namespace brandlow {

// What a triangle vertex or a span end carries besides its position.
struct FloatAttributes {
  __m128 normal = _mm_setzero_ps();    // x, y, z, 0
  __m128 depth_uv = _mm_setzero_ps();  // depth, u, v, 0
};

// One end of a span: integer column and the values there.
struct FloatSpanEnd {
  int32_t column = 0;
  FloatAttributes values;
};

inline FloatAttributes add(const FloatAttributes& a, const FloatAttributes& b) {
  return {_mm_add_ps(a.normal, b.normal), _mm_add_ps(a.depth_uv, b.depth_uv)};
}

inline FloatAttributes scaled_difference(const FloatAttributes& to, const FloatAttributes& from,
                                         float divisor) {
  const __m128 d = _mm_set1_ps(divisor);
  return {_mm_div_ps(_mm_sub_ps(to.normal, from.normal), d),
          _mm_div_ps(_mm_sub_ps(to.depth_uv, from.depth_uv), d)};
}

struct FloatEdge {
  Fixed22_10 column{};
  FloatAttributes values;
};

// Traits of draw_triangle for the float families.
template <class SpanFn>
struct FloatEdgeTraits {
  using Vertex = FloatAttributes;
  using Edge = FloatEdge;

  SpanFn span_fn;  // void(int32_t y, const FloatSpanEnd& a, const FloatSpanEnd& b)

  Edge edge_start(int32_t x, const Vertex& v) const { return {from_int<Fixed22_10>(x), v}; }
  Edge edge_step(int32_t x_from, const Vertex& from, int32_t x_to, const Vertex& to, int32_t dy) const {
    return {integer_step<Fixed22_10>(x_to - x_from, dy), scaled_difference(to, from, static_cast<float>(dy))};
  }
  void edge_advance(Edge& e, const Edge& step) const {
    e.column += step.column;
    e.values = add(e.values, step.values);
  }
  void span(int32_t y, const Edge& a, const Edge& b) const {
    span_fn(y, FloatSpanEnd{integer_part(a.column), a.values},
            FloatSpanEnd{integer_part(b.column), b.values});
  }
};

// The vertex values from normals, depths and (when given) texel
// coordinates; the 16-bit coordinates are exact in floats.
inline void float_vertices(const Vec3 normal[3], const float depth[3], const MapCoords* uv,
                           FloatAttributes v[3]) {
  for (int i = 0; i < 3; ++i) {
    const float u = uv ? uv[i].u : 0.0f, t = uv ? uv[i].v : 0.0f;
    v[i] = {_mm_set_ps(0.0f, normal[i].z, normal[i].y, normal[i].x), _mm_set_ps(0.0f, t, u, depth[i])};
  }
}

// The four-worker walk of one triangle from its normals, depths and (when
// given) texel coordinates: span(y, long edge end, short edge end) for each
// row of the triangle inside the band limited to the target.
template <class SpanFn>
void draw_float_triangle(const RasterTarget& target, const Band& band, const PackedPoint p[3],
                         const Vec3 normal[3], const float depth[3], const MapCoords* uv, SpanFn span) {
  FloatAttributes v[3];
  float_vertices(normal, depth, uv, v);
  draw_triangle(FloatEdgeTraits<SpanFn>{span}, band_within(target, band), BandTest::rows_and_columns, p, v);
}

// The start of a span inside the band limited to the target: row test,
// order, reject, per-pixel steps and the values at the first visited
// column after the left clip. False when nothing is visited.
inline bool start_float_span(const RasterTarget& target, const Band& band, int32_t y, FloatSpanEnd a,
                             FloatSpanEnd b, SpanExtent& extent, size_t& row, FloatAttributes& steps,
                             FloatAttributes& values) {
  const Band clipped = band_within(target, band);
  // Tested before the row's offset is formed.
  if (y < clipped.first_row || y >= clipped.row_limit) return false;
  if (!span_extent(y, a.column, b.column, a.values, b.values, clipped, extent)) return false;
  row = row_offset(target, y);
  steps = scaled_difference(b.values, a.values, static_cast<float>(extent.width()));
  values = a.values;
  if (extent.clipped() > 0) {
    const __m128 skip = _mm_set1_ps(static_cast<float>(extent.clipped()));
    values.normal = _mm_add_ps(values.normal, _mm_mul_ps(steps.normal, skip));
    values.depth_uv = _mm_add_ps(values.depth_uv, _mm_mul_ps(steps.depth_uv, skip));
  }
  return true;
}

// Four consecutive columns of a span, column k in lane k of every vector.
struct FloatQuad {
  __m128 normal[4];  // x, y, z and fourth component
  __m128 depth, u, v;
};

// Four consecutive columns of a span as the one-column walk steps them;
// lanes() turns them into a FloatQuad. A quad that needs no values (its
// pixels can take nothing more) never pays for the turn.
struct FloatColumns {
  FloatAttributes column[4];

  // The four depths alone, column k in lane k.
  __m128 depths() const {
    return _mm_movelh_ps(_mm_unpacklo_ps(column[0].depth_uv, column[1].depth_uv),
                         _mm_unpacklo_ps(column[2].depth_uv, column[3].depth_uv));
  }

  FloatQuad lanes() const {
    __m128 n[4] = {column[0].normal, column[1].normal, column[2].normal, column[3].normal};
    __m128 d[4] = {column[0].depth_uv, column[1].depth_uv, column[2].depth_uv, column[3].depth_uv};
    _MM_TRANSPOSE4_PS(n[0], n[1], n[2], n[3]);
    _MM_TRANSPOSE4_PS(d[0], d[1], d[2], d[3]);
    return FloatQuad{{n[0], n[1], n[2], n[3]}, d[0], d[1], d[2]};
  }
};

// Where a group of columns i .. i + count - 1 reads and writes its depth
// cells (cells_per_pixel floats a cell) and pixels: the buffers themselves
// for a whole group, or for the last group of a span (count below 4)
// copies, whose first count pixels (and cells, with cells_too) put_back
// writes back, so that nothing past the span is read or written.
template <int cells_per_pixel>
class GroupBuffers {
 public:
  GroupBuffers(const RasterTarget& target, size_t i, int count)
      : pixel_at_(target.frame_buffer + i), cell_at_(float_depth(target, i, cells_per_pixel)), count_(count) {
    if (count == 4) return;
    std::copy_n(cell_at_, count * cells_per_pixel, cell_copy_);
    std::copy_n(pixel_at_, count, pixel_copy_);
  }
  GroupBuffers(const GroupBuffers&) = delete;
  GroupBuffers& operator=(const GroupBuffers&) = delete;

  float* cells() { return count_ == 4 ? cell_at_ : cell_copy_; }
  uint32_t* pixels() { return count_ == 4 ? pixel_at_ : pixel_copy_; }
  void put_back(bool cells_too) {
    if (count_ == 4) return;
    if (cells_too) std::copy_n(cell_copy_, count_ * cells_per_pixel, cell_at_);
    std::copy_n(pixel_copy_, count_, pixel_at_);
  }

 private:
  uint32_t* pixel_at_;
  float* cell_at_;
  int count_;
  alignas(16) float cell_copy_[4 * cells_per_pixel] = {};
  alignas(16) uint32_t pixel_copy_[4] = {};
};

// group(cells, pixels) on the GroupBuffers of columns i .. i + count - 1,
// which put back what they hold when group returns true.
template <int cells_per_pixel, bool writes_cells, class Group>
inline __attribute__((always_inline)) void on_group(const RasterTarget& target, size_t i, int count,
                                                    Group&& group) {
  GroupBuffers<cells_per_pixel> buffers(target, i, count);
  if (group(buffers.cells(), buffers.pixels())) buffers.put_back(writes_cells);
}

// The span rules inside the band limited to the target (start_float_span),
// then quad(i, const FloatColumns&, count) for the visited columns i .. i +
// count - 1, four at a time (count 1..4, below 4 only at the span's end;
// the columns past count hold the values the steps would give there, to be
// ignored); i is the first pixel's index in the target's buffers. Each
// column's values are the previous column's plus the steps: two vector
// adds a column. Inlined into each span: spans are short, and called out
// of line the two ends went through the stack.
template <class Quad>
inline __attribute__((always_inline)) void walk_float_span4(const RasterTarget& target, const Band& band,
                                                            int32_t y, FloatSpanEnd a, FloatSpanEnd b,
                                                            Quad&& quad) {
  SpanExtent extent;
  size_t row = 0;
  FloatAttributes steps, values;
  if (!start_float_span(target, band, y, a, b, extent, row, steps, values)) return;
  FloatColumns columns;
  for (int32_t x = extent.first; x < extent.limit; x += 4) {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      columns.column[k] = values;
      values = add(values, steps);
    }
    quad(row + static_cast<size_t>(x), columns, std::min(extent.limit - x, int32_t{4}));
  }
}

}  // namespace brandlow
