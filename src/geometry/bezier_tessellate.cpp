/*
 * Evaluates a 4 x 4 Bezier patch on a regular grid and joins the grid points into triangles. For
 * each outer parameter the four control rows collapse to four points, which the inner loop then
 * blends into a row of vertices. The SSE and scalar versions follow the same steps and share the
 * face and count helpers, so both give the same topology.
 */
#include <immintrin.h>

#include <array>

#include "common/estimates.h"
#include "geometry/bezier.h"
#include "geometry/bezier_curve.h"

namespace brandlow {
namespace {

// Splits each grid cell into two triangles with the same winding. With n_inner = 8 a row has 9
// vertices, and cell 0 gives (0, 9, 1) and (9, 10, 1). Indices start at 0 for the patch and are 16
// bits wide, which bounds the grid size.
void write_faces(int n_outer, int n_inner, Face* f) {
  const int row_length = n_inner + 1;
  const auto n = static_cast<uint16_t>(n_inner);
  for (int i = 0; i < n_outer; ++i) {
    for (int j = 0; j < n_inner; ++j) {
      const auto b = static_cast<uint16_t>(i * row_length + j);
      *f++ = {b, static_cast<uint16_t>(b + n + 1), static_cast<uint16_t>(b + 1)};
      *f++ = {static_cast<uint16_t>(b + n + 1), static_cast<uint16_t>(b + n + 2),
              static_cast<uint16_t>(b + 1)};
    }
  }
}

// An 8 x 8 grid gives 81 vertices and 128 faces; the caller's arrays must hold that many.
TessellationCounts counts_of(int n_outer, int n_inner) {
  return {static_cast<std::size_t>(n_inner + 1) * static_cast<std::size_t>(n_outer + 1),
          2 * static_cast<std::size_t>(n_outer) * static_cast<std::size_t>(n_inner)};
}

// The fourth lane is padding and is dropped when the vertex is stored.
__m128 load(const Vec3& p) { return _mm_setr_ps(p.x, p.y, p.z, 0.0f); }

// ((w0 a + w1 b) + w2 c) + w3 d per lane, as the scalar weighted_sum.
__m128 combine(const std::array<float, 4>& w, __m128 a, __m128 b, __m128 c, __m128 d) {
  __m128 sum = _mm_mul_ps(_mm_set1_ps(w[0]), a);
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[1]), b));
  sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[2]), c));
  return _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[3]), d));
}

}  // namespace

TessellationCounts tessellate_patch(const Vec3 P[16], int n_outer, int n_inner, Vec3* vertices, Face* faces) {
  // A step count below 1 writes nothing and returns empty counts, which also keeps zero out of the
  // reciprocal.
  if (n_outer < 1 || n_inner < 1) return {};
  // The steps come from an estimate and are summed up, so the last parameter need not be exactly
  // 1. Points on a border shared by two patches may therefore differ slightly.
  const float du = rcp_estimate(static_cast<float>(n_outer));
  const float dv = rcp_estimate(static_cast<float>(n_inner));
  const int row_length = n_inner + 1;
  float u = 0.0f;
  for (int i = 0; i <= n_outer; ++i) {
    // The outer parameter runs along each row: combine its four points once.
    const auto wu = bernstein_weights(u);
    // These four points depend on u alone; computing them outside the inner loop saves four blends
    // per vertex.
    __m128 rows[4];
    for (int r = 0; r < 4; ++r)
      rows[r] = combine(wu, load(P[4 * r]), load(P[4 * r + 1]), load(P[4 * r + 2]), load(P[4 * r + 3]));
    float v = 0.0f;
    for (int j = 0; j <= n_inner; ++j) {
      alignas(16) float xyz[4];
      _mm_store_ps(xyz, combine(bernstein_weights(v), rows[0], rows[1], rows[2], rows[3]));
      vertices[i * row_length + j] = {xyz[0], xyz[1], xyz[2]};
      // The running sum restarts at 0 for each row, so all rows use identical v values.
      v += dv;
    }
    u += du;
  }
  write_faces(n_outer, n_inner, faces);
  return counts_of(n_outer, n_inner);
}

// The Vec3 counterpart of tessellate_patch, with the same estimates, running sums and blend order;
// changing one of these in a single version would make the vertices drift apart.
TessellationCounts tessellate_patch_scalar(const Vec3 P[16], int n_outer, int n_inner, Vec3* vertices,
                                           Face* faces) {
  if (n_outer < 1 || n_inner < 1) return {};
  const float du = rcp_estimate(static_cast<float>(n_outer));
  const float dv = rcp_estimate(static_cast<float>(n_inner));
  const int row_length = n_inner + 1;
  float u = 0.0f;
  for (int i = 0; i <= n_outer; ++i) {
    const auto wu = bernstein_weights(u);
    Vec3 rows[4];
    // P + 4 * r is the start of control row r, the same four points the SSE version loads.
    for (int r = 0; r < 4; ++r) rows[r] = weighted_sum(wu, P + 4 * r);
    float v = 0.0f;
    for (int j = 0; j <= n_inner; ++j) {
      vertices[i * row_length + j] = weighted_sum(bernstein_weights(v), rows);
      v += dv;
    }
    u += du;
  }
  write_faces(n_outer, n_inner, faces);
  return counts_of(n_outer, n_inner);
}

}  // namespace brandlow
