// Cubic weights shared by the patches, the profile and the Long pipe path:
// the Bernstein (Bezier) and the uniform B-spline weights of one parameter,
// and the sampling of one span four parameters at a time.
#pragma once

#include <array>
#include <cstdint>

#include "common/vec.h"

namespace brandlow {

enum class CurveKind : uint8_t { bezier = 0, bspline = 1 };

// (1 - t)^3, 3 t (1 - t)^2, 3 t^2 (1 - t), t^3.
inline std::array<float, 4> bernstein_weights(float t) {
  const float s = 1.0f - t;
  return {s * s * s, 3.0f * t * s * s, 3.0f * t * t * s, t * t * t};
}

// (1 - 3t + 3t^2 - t^3) / 6, (4 - 6t^2 + 3t^3) / 6, (1 + 3t + 3t^2 - 3t^3) / 6,
// t^3 / 6; each division by 6 is a multiplication by the float 1/6.
inline std::array<float, 4> bspline_weights(float t) {
  constexpr float sixth = 1.0f / 6.0f;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return {(1.0f - 3.0f * t + 3.0f * t2 - t3) * sixth, (4.0f - 6.0f * t2 + 3.0f * t3) * sixth,
          (1.0f + 3.0f * t + 3.0f * t2 - 3.0f * t3) * sixth, t3 * sixth};
}

inline Vec3 weighted_sum(const std::array<float, 4>& w, const Vec3 q[4]) {
  return {w[0] * q[0].x + w[1] * q[1].x + w[2] * q[2].x + w[3] * q[3].x,
          w[0] * q[0].y + w[1] * q[1].y + w[2] * q[2].y + w[3] * q[3].y,
          w[0] * q[0].z + w[1] * q[1].z + w[2] * q[2].z + w[3] * q[3].z};
}

// Writes `steps` samples of the span with control points q at t = step,
// 2 step, ..., steps step: the parameters are formed four at a time as
// (1, 2, 3, 4) step, each group 4 step further (added up); t = 0 is never
// sampled. Returns the number written. Four parameters in one SSE vector.
int sample_cubic_span(const Vec3 q[4], int steps, float step, CurveKind kind, Vec3* out);

// The scalar twin, with the same operation order (the same bits).
int sample_cubic_span_scalar(const Vec3 q[4], int steps, float step, CurveKind kind, Vec3* out);

}  // namespace brandlow
