// Depth pre-passes of the see-through models: before the workers draw, the
// nearest depth (models 17, 18) or the four nearest depths (model 19) of
// every pixel over all faces.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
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

// Up to four rows of one face as the lanes of one vector, stepped column by
// column: each row's z is stepped from its first column in the view
// whatever the band, so a pixel's z does not depend on which band writes
// it. One row's steps are a chain of dependent adds, one a column; four
// chains advance at once with the same adds.
class RowGroup {
 public:
  RowGroup(const DepthRow* rows, int count, const Band& band) : rows_(rows), count_(count) {
    alignas(16) float z0[4] = {}, dz[4] = {};
    alignas(16) int32_t first[4];
    for (int r = 0; r < 4; ++r) {
      const bool used = r < count;
      z0[r] = used ? rows[r].z0 : 0.0f;
      dz[r] = used ? rows[r].dz : 0.0f;
      first[r] = used ? rows[r].first : INT32_MAX;
      from_[r] = used ? std::max(rows[r].first, band.first_column) : INT32_MAX;
      to_[r] = used ? std::min(rows[r].limit, band.column_limit) : INT32_MIN;
      if (used) {
        x_ = std::min(x_, rows[r].first);
        columns_to_ = std::max(columns_to_, to_[r]);
        all_started_ = std::max(all_started_, rows[r].first);
        quiet_to_ = std::min(quiet_to_, from_[r]);
      }
    }
    quiet_to_ = std::min(quiet_to_, columns_to_);
    z_ = _mm_load_ps(z0);
    step_ = _mm_load_ps(dz);
    starts_ = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
    // Where all four rows are inside the band every lane stores and steps.
    inner_from_ = count == 4 ? *std::max_element(from_, from_ + 4) : columns_to_;
    inner_to_ = count == 4 ? std::max(*std::min_element(to_, to_ + 4), inner_from_) : columns_to_;
  }

  // Before quiet_to no row stores (the columns left of a right-hand
  // quadrant), from all_started on every row steps.
  int32_t quiet_to() const { return quiet_to_; }
  int32_t all_started() const { return all_started_; }

  // Steps the columns up to `until` (at most quiet_to) without storing.
  void step_quietly(int32_t until) {
    for (; x_ < std::min(all_started_, until); ++x_) step_started();
    for (; x_ < until; ++x_) step_all();
  }
  void step_all() { z_ = _mm_add_ps(z_, step_); }
  void skip_to(int32_t x) { x_ = x; }

  // The rest of the rows, storing the band's columns.
  template <class Store>
  void finish(const Store& store) {
    step_quietly(quiet_to_);
    for (; x_ < inner_from_; ++x_) column(store);
    // A store that takes four columns of one row at once gets them turned
    // from rows as lanes into columns as lanes: the same adds, one transpose.
    if constexpr (requires { store.four(std::size_t{}, z_); }) {
      for (; x_ + 4 <= inner_to_; x_ += 4) {
        __m128 block[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
          block[k] = z_;
          step_all();
        }
        _MM_TRANSPOSE4_PS(block[0], block[1], block[2], block[3]);
#pragma GCC unroll 4
        for (int r = 0; r < 4; ++r) store.four(rows_[r].row + static_cast<std::size_t>(x_), block[r]);
      }
    }
    for (; x_ < inner_to_; ++x_) {
      alignas(16) float lane[4];
      _mm_store_ps(lane, z_);
#pragma GCC unroll 4
      for (int r = 0; r < 4; ++r) store(rows_[r].row + static_cast<std::size_t>(x_), lane[r]);
      step_all();
    }
    for (; x_ < columns_to_; ++x_) column(store);
  }

 private:
  // A row steps from its first column on: the lanes of rows not started
  // yet keep their z0.
  void step_started() {
    const __m128 started = _mm_castsi128_ps(_mm_cmpgt_epi32(_mm_set1_epi32(x_ + 1), starts_));
    z_ = _mm_blendv_ps(z_, _mm_add_ps(z_, step_), started);
  }
  template <class Store>
  void column(const Store& store) {
    alignas(16) float lane[4];
    _mm_store_ps(lane, z_);
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r) {
      if (x_ >= from_[r] && x_ < to_[r]) store(rows_[r].row + static_cast<std::size_t>(x_), lane[r]);
    }
    step_started();
  }

  const DepthRow* rows_;
  int count_;
  int32_t from_[4], to_[4];
  int32_t x_ = INT32_MAX, columns_to_ = INT32_MIN;
  int32_t all_started_ = INT32_MIN, quiet_to_ = INT32_MAX;
  int32_t inner_from_ = 0, inner_to_ = 0;
  __m128 z_, step_;
  __m128i starts_;
};

// Rows at a time: four groups of four.
constexpr int pass_groups = 4;
constexpr int pass_rows = 4 * pass_groups;

// Calls store(pixel_index, z) for the columns of up to pass_rows rows of
// one face that lie in [first_column, column_limit) (order free). The
// columns that only step (left of the band) are stepped for all groups
// together: their chains are independent, so the adds of one group do not
// wait for those of the other.
template <class Store>
void depth_rows(const DepthRow* rows, int count, const Band& band, const Store& store) {
  if (count <= 4) {
    RowGroup(rows, count, band).finish(store);
    return;
  }
  std::array<std::optional<RowGroup>, pass_groups> groups;
  int32_t together_from = INT32_MIN, together_to = INT32_MAX;
  const int group_count = (count + 3) / 4;
  for (int g = 0; g < group_count; ++g) {
    RowGroup& group = groups[g].emplace(rows + 4 * g, std::min(count - 4 * g, 4), band);
    together_from = std::max(together_from, std::min(group.all_started(), group.quiet_to()));
    together_to = std::min(together_to, group.quiet_to());
  }
  if (together_from < together_to) {
    for (int g = 0; g < group_count; ++g) groups[g]->step_quietly(together_from);
    for (int32_t x = together_from; x < together_to; ++x) {
#pragma GCC unroll 4
      for (int g = 0; g < pass_groups; ++g) {
        if (g < group_count) groups[g]->step_all();
      }
    }
    for (int g = 0; g < group_count; ++g) groups[g]->skip_to(together_to);
  }
  for (int g = 0; g < group_count; ++g) groups[g]->finish(store);
}

// Rows are walked from the top of each face as over the whole view (the
// same steps give the same z), spans stored only for the band's rows, four
// or pass_rows rows of a face at a time (one face covers a pixel once, so
// the order of its rows is free).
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
    // Rows that start left of the band step there together; others go
    // four at a time, which costs less for small faces.
    const int32_t left = std::min({packed_x(p[0]), packed_x(p[1]), packed_x(p[2])});
    const int rows_at_a_time = left < band.first_column ? pass_rows : 4;
    DepthRow rows[pass_rows];
    int count = 0;
    walk_pass_triangle<10>(p, z, std::min(target.height, band.row_limit),
                      [&](int32_t y, int64_t xa, int64_t xb, float za, float zb) {
                        if (y < band.first_row || !depth_row(target, y, xa, xb, za, zb, rows[count])) return;
                        if (++count < rows_at_a_time) return;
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

// A cell keeps the smaller depth: `four` does it for four pixels of one row,
// where minps takes z where it is smaller and the cell otherwise (a NaN z
// included), as the test of one does.
struct NearestDepth {
  const RasterTarget& target;
  void operator()(std::size_t pixel, float z) const {
    float& cell = *float_depth(target, pixel);
    if (z < cell) cell = z;
  }
  void four(std::size_t pixel, __m128 z) const {
    float* cells = float_depth(target, pixel);
    _mm_storeu_ps(cells, _mm_min_ps(z, _mm_loadu_ps(cells)));
  }
};

void nearest_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band) {
  depth_pass(mesh, target, band, NearestDepth{target});
}

void four_depth_pass(const PassMesh& mesh, const RasterTarget& target, const Band& band) {
  depth_pass(mesh, target, band,
             [&target](std::size_t pixel, float z) { insert_depth4(float_depth(target, pixel, 4), z); });
}

}  // namespace brandlow
