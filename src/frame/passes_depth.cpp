// Depth pre-passes of the see-through models: before the workers draw, the
// nearest depth (models 17, 18) or the four nearest depths (model 19) of
// every pixel over all faces.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "frame/passes.h"
#include "frame/passes_walk.h"

namespace brandlow {
namespace {

// Calls store(cell_index, z) for the columns [xa, xb) of row y that lie in
// [first_column, column_limit) (order free), z interpolated from za at xa
// to zb at xb, clipped to the view. z is stepped from the span's first
// column in the view whatever the band, so a pixel's z does not depend on
// which band writes it.
template <class Store>
void depth_span(const RasterTarget& target, const Band& band, int32_t y, int64_t xa, int64_t xb, float za,
                float zb, Store store) {
  PassSpan span;
  if (!pass_span(target.width, target.height, y, xa, xb, span)) return;
  if (span.swapped) std::swap(za, zb);
  const float dz = (zb - za) / static_cast<float>(span.right - span.left);
  if (span.left < 1) za += static_cast<float>(-span.left) * dz;
  const std::size_t row = row_offset(target, y);
  const int32_t first = std::max(span.first, band.first_column);
  const int32_t limit = std::min(span.limit, band.column_limit);
  float z = za;
  for (int32_t x = span.first; x < first; ++x) z += dz;
  for (int32_t x = first; x < limit; ++x, z += dz) store(row + static_cast<std::size_t>(x), z);
}

// Rows are walked from the top of each face as over the whole view (the
// same steps give the same z), spans stored only for the band's rows.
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
    walk_triangle<10>(p, z, std::min(target.height, band.row_limit),
                      [&](int32_t y, int64_t xa, int64_t xb, float za, float zb) {
                        if (y >= band.first_row) depth_span(target, band, y, xa, xb, za, zb, store);
                      });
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
  float* depth = float_depth(target);
  depth_pass(mesh, target, band, [depth](std::size_t cell, float z) {
    if (z < depth[cell]) depth[cell] = z;
  });
}

void four_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band) {
  float* depth_records = float_depth(target);
  depth_pass(mesh, target, band,
             [depth_records](std::size_t cell, float z) { insert_depth4(depth_records + 4 * cell, z); });
}

}  // namespace brandlow
