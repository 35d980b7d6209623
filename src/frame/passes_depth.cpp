// Depth pre-passes of the see-through models: before the workers draw, the
// nearest depth (models 17, 18) or the four nearest depths (model 19) of
// every pixel over all faces.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "frame/passes.h"
#include "frame/passes_walk.h"

namespace brandlow {
namespace {

// One row of a face, ready to step: z is z0 at column `first` and adds dz
// for every column after it, up to (not including) `limit`.
struct DepthRow {
  std::size_t row = 0;  // pixel index of the row's first column
  int32_t first = 0, limit = 0;
  float z0 = 0.0f, dz = 0.0f;
};

// The row y of the span xa..xb (z from za at xa to zb at xb) clipped to the
// view; false when it draws nothing.
bool depth_row(const RasterTarget& target, int32_t y, int64_t xa, int64_t xb, float za, float zb,
               DepthRow& r) {
  PassSpan span;
  if (!pass_span(target.width, target.height, y, xa, xb, span)) return false;
  if (span.swapped) std::swap(za, zb);
  const float dz = (zb - za) / static_cast<float>(span.right - span.left);
  if (span.left < 1) za += static_cast<float>(-span.left) * dz;
  r = {row_offset(target, y), span.first, span.limit, za, dz};
  return true;
}

// Calls store(pixel_index, z) for the columns of up to four rows of one face
// that lie in [first_column, column_limit) (order free). Each row's z is
// stepped from its first column in the view whatever the band, so a
// pixel's z does not depend on which band writes it. One row's steps are
// a chain of dependent adds, one a column; the rows go side by side as the
// lanes of one vector, so four chains advance at once with the same adds.
template <class Store>
void depth_rows(const DepthRow* rows, int count, const Band& band, Store store) {
  alignas(16) float z0[4] = {}, dz[4] = {};
  alignas(16) int32_t first[4], from[4], to[4];
  int32_t columns_from = INT32_MAX, columns_to = INT32_MIN;
  for (int r = 0; r < 4; ++r) {
    const bool used = r < count;
    z0[r] = used ? rows[r].z0 : 0.0f;
    dz[r] = used ? rows[r].dz : 0.0f;
    first[r] = used ? rows[r].first : INT32_MAX;
    from[r] = used ? std::max(rows[r].first, band.first_column) : INT32_MAX;
    to[r] = used ? std::min(rows[r].limit, band.column_limit) : INT32_MIN;
    if (used) {
      columns_from = std::min(columns_from, rows[r].first);
      columns_to = std::max(columns_to, to[r]);
    }
  }
  __m128 z = _mm_load_ps(z0);
  const __m128 step = _mm_load_ps(dz);
  const __m128i starts = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
  alignas(16) float lane[4];
  const auto column = [&](int32_t x) {
    _mm_store_ps(lane, z);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) {
      if (x >= from[r] && x < to[r]) store(rows[r].row + static_cast<std::size_t>(x), lane[r]);
    }
    // A row steps from its first column on: the lanes of rows not started
    // yet keep their z0.
    const __m128 started = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(x + 1), starts));
    z = _mm_blendv_ps(z, _mm_add_ps(z, step), started);
  };
  // Where all four rows are inside the band every lane stores and steps:
  // no test per lane.
  const int32_t inner_from = count == 4 ? *std::max_element(from, from + 4) : columns_to;
  const int32_t inner_to = count == 4 ? std::max(*std::min_element(to, to + 4), inner_from) : columns_to;
  int32_t x = columns_from;
  for (; x < inner_from; ++x) column(x);
  for (; x < inner_to; ++x) {
    _mm_store_ps(lane, z);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) store(rows[r].row + static_cast<std::size_t>(x), lane[r]);
    z = _mm_add_ps(z, step);
  }
  for (; x < columns_to; ++x) column(x);
}

// Rows are walked from the top of each face as over the whole view (the
// same steps give the same z), spans stored only for the band's rows, four
// rows of a face at a time (one face covers a pixel once, so the order of
// its rows is free).
template <class Store>
void depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band, Store store) {
  for_each_pass_face(mesh, [&](const Vec3& a, const Vec3& b, const Vec3& c) {
    const PackedPoint p[3] = {pack_point(a.x, a.y), pack_point(b.x, b.y), pack_point(c.x, c.y)};
    // A face covers the rows from its top corner up to, not including, its
    // bottom corner.
    const int32_t top = std::min({packed_y(p[0]), packed_y(p[1]), packed_y(p[2])});
    const int32_t bottom = std::max({packed_y(p[0]), packed_y(p[1]), packed_y(p[2])});
    if (bottom <= band.first_row || top >= band.row_limit) return;
    const float z[3] = {a.z, b.z, c.z};
    DepthRow rows[4];
    int count = 0;
    walk_pass_triangle<10>(p, z, std::min(target.height, band.row_limit),
                           [&](int32_t y, int64_t xa, int64_t xb, float za, float zb) {
                             if (y < band.first_row || !depth_row(target, y, xa, xb, za, zb, rows[count]))
                               return;
                             if (++count < 4) return;
                             depth_rows(rows, count, band, store);
                             count = 0;
                           });
    if (count > 0) depth_rows(rows, count, band, store);
  });
}

// Lanes at and after the insertion layer, and lanes after it, by layer.
struct InsertMasks {
  alignas(16) int32_t from[4];
  alignas(16) int32_t after[4];
};
constexpr std::array<InsertMasks, 4> insert_masks = {{
    {{-1, -1, -1, -1}, {0, -1, -1, -1}},
    {{0, -1, -1, -1}, {0, 0, -1, -1}},
    {{0, 0, -1, -1}, {0, 0, 0, -1}},
    {{0, 0, 0, -1}, {0, 0, 0, 0}},
}};
static_assert(insert_masks.size() == 4);

}  // namespace

void insert_depth4(float* record, float z) {
  const __m128 layers = _mm_load_ps(record);
  const __m128 value = _mm_set1_ps(z);
  const int below = _mm_movemask_ps(_mm_cmplt_ps(value, layers));
  if (below == 0) return;
  // z goes into the first layer it is below (as the layer-by-layer
  // comparisons choose, sorted record or not); the later layers move down
  // by one and the last drops out.
  const InsertMasks& masks = insert_masks[std::countr_zero(static_cast<unsigned>(below))];
  const __m128 from = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(masks.from)));
  const __m128 after = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(masks.after)));
  const __m128 moved = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(layers), 4));
  _mm_store_ps(record, _mm_blendv_ps(_mm_blendv_ps(layers, value, from), moved, after));
}

void insert_depth4_scalar(float* r, float z) {
  int layer = 0;
  while (layer < 4 && !(z < r[layer])) ++layer;
  if (layer == 4) return;
  for (int k = 3; k > layer; --k) r[k] = r[k - 1];
  r[layer] = z;
}

void nearest_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band) {
  depth_pass(mesh, target, band, [&target](std::size_t pixel, float z) {
    float& cell = *float_depth(target, pixel);
    if (z < cell) cell = z;
  });
}

void four_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band) {
  depth_pass(mesh, target, band,
             [&target](std::size_t pixel, float z) { insert_depth4(float_depth(target, pixel, 4), z); });
}

}  // namespace brandlow
