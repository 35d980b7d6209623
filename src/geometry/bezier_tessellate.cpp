#include <array>

#include "common/estimates.h"
#include "geometry/bezier.h"
#include "geometry/bezier_curve.h"

namespace brandlow {

TessellationCounts tessellate_patch(const Vec3 P[16], int n_outer, int n_inner, Vec3* vertices,
                                    Face* faces) {
  if (n_outer < 1 || n_inner < 1) return {};
  const float du = rcp_estimate(static_cast<float>(n_outer));
  const float dv = rcp_estimate(static_cast<float>(n_inner));
  const int row_length = n_inner + 1;

  float u = 0.0f;
  for (int i = 0; i <= n_outer; ++i) {
    // The outer parameter runs along each row: combine the four points of
    // every row once per outer step.
    const auto wu = bernstein_weights(u);
    Vec3 rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = weighted_sum(wu, P + 4 * r);
    float v = 0.0f;
    for (int j = 0; j <= n_inner; ++j) {
      vertices[i * row_length + j] = weighted_sum(bernstein_weights(v), rows);
      v += dv;
    }
    u += du;
  }

  Face* f = faces;
  for (int i = 0; i < n_outer; ++i) {
    for (int j = 0; j < n_inner; ++j) {
      const auto b = static_cast<uint16_t>(i * row_length + j);
      const auto n = static_cast<uint16_t>(n_inner);
      *f++ = {b, static_cast<uint16_t>(b + n + 1), static_cast<uint16_t>(b + 1)};
      *f++ = {static_cast<uint16_t>(b + n + 1), static_cast<uint16_t>(b + n + 2),
              static_cast<uint16_t>(b + 1)};
    }
  }
  return {static_cast<std::size_t>(row_length) * static_cast<std::size_t>(n_outer + 1),
          2 * static_cast<std::size_t>(n_outer) * static_cast<std::size_t>(n_inner)};
}

}  // namespace brandlow
