#include "geometry/bezier_curve.h"

namespace brandlow {

int sample_cubic_span(const Vec3 q[4], int steps, float step, CurveKind kind, Vec3* out) {
  if (steps <= 0) return 0;
  float t[4] = {step, 2.0f * step, 3.0f * step, 4.0f * step};
  const float group_step = 4.0f * step;
  int written = 0;
  while (written < steps) {
    for (int lane = 0; lane < 4 && written < steps; ++lane) {
      const auto w = kind == CurveKind::bezier ? bernstein_weights(t[lane]) : bspline_weights(t[lane]);
      out[written++] = weighted_sum(w, q);
    }
    for (float& p : t) p += group_step;
  }
  return written;
}

}  // namespace brandlow
