/*
 * Compares sample_cubic_span with its scalar twin on random control points for both curve kinds,
 * then checks that the weights of each kind sum to one.
 */
#include "geometry/bezier_curve.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/estimates.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

TEST(CubicSpan, VectorAndScalarTwinGiveTheSameBits) {
  std::mt19937 random(17);
  std::uniform_real_distribution<float> coordinate(-500, 500);
  for (int round = 0; round < 40; ++round) {
    Vec3 q[4];
    for (Vec3& p : q) p = {coordinate(random), coordinate(random), coordinate(random)};
    // Steps cycle through 1 to 17, an odd period, so rounds r and r + 17 share a count but differ
    // in parity: within 40 rounds each count meets both ways of computing the step.
    const int steps = 1 + round % 17;
    const float step =
        round % 2 == 0 ? rcp_estimate(static_cast<float>(steps)) : 1.0f / static_cast<float>(steps);
    for (CurveKind kind : {CurveKind::bezier, CurveKind::bspline}) {
      std::vector<Vec3> simd(static_cast<std::size_t>(steps)), scalar(static_cast<std::size_t>(steps));
      // Both calls must report steps points, or the comparison below is not reached.
      ASSERT_EQ(sample_cubic_span(q, steps, step, kind, simd.data()), steps);
      ASSERT_EQ(sample_cubic_span_scalar(q, steps, step, kind, scalar.data()), steps);
      EXPECT_TRUE(test::same_vertices(simd, scalar)) << round;
    }
  }
}

TEST(CubicSpan, WeightsSumToOne) {
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
    for (const auto& w : {bernstein_weights(t), bspline_weights(t)})
      EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-6f) << t;
  }
  // The B-spline at t = 0 is (1, 4, 1, 0) / 6.
  EXPECT_NEAR(bspline_weights(0)[1], 4.0f / 6.0f, 1e-7f);
}

}  // namespace
}  // namespace brandlow
