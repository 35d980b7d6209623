/*
 * Samples a cubic span at evenly stepped parameters, once with SSE and once in plain scalar code.
 * The SSE loop turns four parameters into four weight vectors, blends x, y and z separately
 * against the control points, and stores the lanes still wanted. The scalar loop keeps the same
 * groups of four and the same order of operations, so a change to one has to be repeated in the
 * other.
 */
#include "geometry/bezier_curve.h"

#include <immintrin.h>

namespace brandlow {
namespace {

// w[k] holds the weight of control point k; lane i belongs to the i-th parameter of the group.
struct Weights4 {
  __m128 w[4];
};

// The weights of four parameters, in the operation order of the scalar
// bernstein_weights and bspline_weights.
Weights4 weights4(__m128 t, CurveKind kind) {
  const __m128 one = _mm_set1_ps(1.0f), three = _mm_set1_ps(3.0f);
  if (kind == CurveKind::bezier) {
    const __m128 s = _mm_sub_ps(one, t);
    const __m128 three_t = _mm_mul_ps(three, t);
    return {{_mm_mul_ps(_mm_mul_ps(s, s), s), _mm_mul_ps(_mm_mul_ps(three_t, s), s),
             _mm_mul_ps(_mm_mul_ps(three_t, t), s), _mm_mul_ps(_mm_mul_ps(t, t), t)}};
  }
  // Multiplying by the rounded 1/6 matches bspline_weights; a real division could differ in the
  // last bit.
  const __m128 sixth = _mm_set1_ps(1.0f / 6.0f);
  const __m128 t2 = _mm_mul_ps(t, t);
  const __m128 t3 = _mm_mul_ps(t2, t);
  const __m128 three_t = _mm_mul_ps(three, t), three_t2 = _mm_mul_ps(three, t2),
               three_t3 = _mm_mul_ps(three, t3);
  // Summed left to right like the scalar expression. At t = 0.5 this is 1 - 1.5 + 0.75 - 0.125 =
  // 0.125, before the factor 1/6.
  const __m128 w0 = _mm_sub_ps(_mm_add_ps(_mm_sub_ps(one, three_t), three_t2), t3);
  const __m128 w1 = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(4.0f), _mm_mul_ps(_mm_set1_ps(6.0f), t2)), three_t3);
  const __m128 w2 = _mm_sub_ps(_mm_add_ps(_mm_add_ps(one, three_t), three_t2), three_t3);
  return {{_mm_mul_ps(w0, sixth), _mm_mul_ps(w1, sixth), _mm_mul_ps(w2, sixth), _mm_mul_ps(t3, sixth)}};
}

// Blends a single coordinate for four samples at once, so the caller runs it three times per
// group.
__m128 combine(const Weights4& w, float q0, float q1, float q2, float q3) {
  __m128 sum = _mm_mul_ps(w.w[0], _mm_set1_ps(q0));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.w[1], _mm_set1_ps(q1)));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.w[2], _mm_set1_ps(q2)));
  return _mm_add_ps(sum, _mm_mul_ps(w.w[3], _mm_set1_ps(q3)));
}

}  // namespace

int sample_cubic_span(const Vec3 q[4], int steps, float step, CurveKind kind, Vec3* out) {
  if (steps <= 0) return 0;
  const __m128 step4 = _mm_set1_ps(step);
  // With step = 0.125 and 8 steps the groups are 0.125 to 0.5 and 0.625 to 1.0.
  __m128 t = _mm_mul_ps(_mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f), step4);
  const __m128 group_step = _mm_mul_ps(_mm_set1_ps(4.0f), step4);
  int written = 0;
  while (written < steps) {
    const Weights4 w = weights4(t, kind);
    alignas(16) float x[4], y[4], z[4];
    _mm_store_ps(x, combine(w, q[0].x, q[1].x, q[2].x, q[3].x));
    _mm_store_ps(y, combine(w, q[0].y, q[1].y, q[2].y, q[3].y));
    _mm_store_ps(z, combine(w, q[0].z, q[1].z, q[2].z, q[3].z));
    // The last group may be partial: 6 steps take four lanes, then two, so out needs room for
    // exactly `steps` points.
    for (int lane = 0; lane < 4 && written < steps; ++lane) out[written++] = {x[lane], y[lane], z[lane]};
    t = _mm_add_ps(t, group_step);
  }
  return written;
}

int sample_cubic_span_scalar(const Vec3 q[4], int steps, float step, CurveKind kind, Vec3* out) {
  if (steps <= 0) return 0;
  float t[4] = {1.0f * step, 2.0f * step, 3.0f * step, 4.0f * step};
  const float group_step = 4.0f * step;
  int written = 0;
  while (written < steps) {
    for (int lane = 0; lane < 4 && written < steps; ++lane) {
      const auto w = kind == CurveKind::bezier ? bernstein_weights(t[lane]) : bspline_weights(t[lane]);
      out[written++] = weighted_sum(w, q);
    }
    // Adding the group step, rather than multiplying afresh, repeats the rounding of the SSE loop.
    for (float& p : t) p += group_step;
  }
  return written;
}

}  // namespace brandlow
