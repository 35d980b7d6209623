/*
 * Checks the vector, matrix and point-array routines against hand-worked values, algebraic
 * identities and each other. The matrix tests push single points through the scalar transform by
 * way of times(), and a later test ties transform_points to that same scalar routine bit for bit,
 * so a fault in the scalar one shows up across several tests. A tolerance of 0 stands where the
 * arithmetic is exact. Multiples of estimate_relative_error stand where normalizing or fitting
 * gives only an approximate scale.
 */
#include "geometry/vector_ops.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "common/estimates.h"

namespace brandlow {
namespace {

void expect_near_vec(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Runs one point through the scalar transform, so that what the matrix tests expect does not
// depend on transform_points.
Vec3 times(const Vec3& p, const Mat3& m) {
  Vec3 out;
  transform_points_scalar(&p, &out, 1, m);
  return out;
}

TEST(VectorOps, SubIsSecondMinusFirstAndCrossFollowsRightHand) {
  // The first argument is subtracted from the second: 4 - 1, 6 - 2, 8 - 3. Swapped operands would
  // flip all three signs.
  const Vec3 d = vec_sub({1, 2, 3}, {4, 6, 8});
  EXPECT_EQ(d.x, 3);
  EXPECT_EQ(d.y, 4);
  EXPECT_EQ(d.z, 5);
  struct Case { Vec3 a, b, cross; };
  // The first three rows walk the cycle x, y, z, which fixes the handedness. The last has no zero
  // component, so each term counts: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}}};
  for (const Case& c : cases) expect_near_vec(vec_cross(c.a, c.b), c.cross, 0);
}

TEST(VectorOps, NormalizeIsWithinEstimateAndDegenerateBecomesZero) {
  // 9 + 16 + 144 = 169, so the length is exactly 13 and the error left comes from the routine.
  Vec3 v = {3, 4, 12};
  vec_normalize(v);
  const float tolerance = 2 * estimate_relative_error;
  expect_near_vec(v, {3.f / 13, 4.f / 13, 12.f / 13}, tolerance);
  // None of these has a usable length: zero, infinite, NaN, and 1e-30, whose square is too small
  // for a float and becomes 0. The result must be exactly zero; a NaN left in a component would
  // fail the comparison too.
  for (Vec3 bad : {Vec3{0, 0, 0}, Vec3{INFINITY, 0, 0}, Vec3{NAN, 1, 1}, Vec3{1e-30f, 0, 0}}) {
    vec_normalize(bad);
    EXPECT_EQ(bad.x, 0);
    EXPECT_EQ(bad.y, 0);
    EXPECT_EQ(bad.z, 0);
  }
}

TEST(VectorOps, InverseTimesMatrixIsIdentityAndSingularGivesZero) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-3, 3);
  for (int trial = 0; trial < 50; ++trial) {
    Mat3 m;
    for (float& e : m.m) e = value(random);
    const float* e = m.m;
    // Cofactor expansion along the first row, worked out here so that the choice of matrices does
    // not rely on the routine under test.
    const float det = e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
                      e[2] * (e[3] * e[7] - e[4] * e[6]);
    if (std::fabs(det) < 0.5f) continue;  // ill-conditioned: float error dominates
    const Mat3 inverse = mat3_inverse(m);
    for (int axis = 0; axis < 3; ++axis) {
      Vec3 unit;
      (&unit.x)[axis] = 1;
      // Applying m and then its inverse must bring each unit vector back. Three axes together
      // cover the whole product matrix.
      expect_near_vec(times(times(unit, m), inverse), unit, 1e-4f);
    }
  }
  // The second row is twice the first, so the determinant is 2*0 = 0 and there is no inverse. All
  // nine elements must then be 0.
  const Mat3 singular = {{1, 2, 3, 2, 4, 6, 0, 1, 1}};
  for (float e : mat3_inverse(singular).m) EXPECT_EQ(e, 0);
}

TEST(VectorOps, EulerMatrixRowsAndSimpleAngles) {
  // The arguments are sine and cosine pairs for z, y and x in that order. The pair 0, 1 is no turn
  // and 1, 0 is a quarter turn. Indices 0, 4 and 8 are the diagonal.
  const Mat3 identity = euler_matrix(0, 1, 0, 1, 0, 1);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(identity.m[i], (i % 4 == 0) ? 1 : 0);
  // A quarter turn about z: x goes to y.
  expect_near_vec(times({1, 0, 0}, euler_matrix(1, 0, 0, 1, 0, 1)), {0, 1, 0}, 0);
  // About y: x goes to -z.
  expect_near_vec(times({1, 0, 0}, euler_matrix(0, 1, 1, 0, 0, 1)), {0, 0, -1}, 0);
  // About x: y goes to z.
  expect_near_vec(times({0, 1, 0}, euler_matrix(0, 1, 0, 1, 1, 0)), {0, 0, 1}, 0);
  // Any angles give an orthonormal matrix.
  const float a = 0.3f, b = 1.1f, c = -2.0f;
  const Mat3 m = euler_matrix(std::sin(a), std::cos(a), std::sin(b), std::cos(b), std::sin(c), std::cos(c));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Dot product of rows i and j: 1 for a row with itself, 0 for two different rows.
      const float dot = m.m[3 * i] * m.m[3 * j] + m.m[3 * i + 1] * m.m[3 * j + 1] + m.m[3 * i + 2] * m.m[3 * j + 2];
      EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-6f);
    }
}

TEST(VectorOps, AxisRotationKeepsAxisAndTurnsPlane) {
  const float s = std::sin(0.7f), c = std::cos(0.7f);
  // Turning x about z must give (c, s, 0), which fixes the direction of the turn. The cosine check
  // further down would accept either direction.
  expect_near_vec(times({1, 0, 0}, axis_rotation_matrix({0, 0, 1}, s, c)), {c, s, 0}, 1e-7f);
  Vec3 axis = {1, 2, 2};
  // 1 + 4 + 4 = 9, so dividing by 3 gives the unit axis.
  axis = {axis.x / 3, axis.y / 3, axis.z / 3};
  const Mat3 m = axis_rotation_matrix(axis, s, c);
  expect_near_vec(times(axis, m), axis, 1e-6f);
  const Vec3 turned = times({2, -1, 0}, m);  // perpendicular to the axis
  // The start vector has squared length 5, so its dot product with its turned self is 5 times the
  // cosine of the angle.
  EXPECT_NEAR(turned.x * 2 - turned.y, 5 * c, 1e-5f);
}

TEST(VectorOps, TransformMatchesScalarTwinBitForBitAndWorksInPlace) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-100, 100);
  Mat3 m;
  for (float& e : m.m) e = value(random);
  std::vector<Vec3> src(1000);
  for (Vec3& p : src) p = {value(random), value(random), value(random)};
  std::vector<Vec3> fast(src.size()), twin(src.size());
  transform_points(src.data(), fast.data(), src.size(), m);
  transform_points_scalar(src.data(), twin.data(), src.size(), m);
  // Comparing bytes rather than values also catches a last-bit rounding difference or a zero of
  // the other sign.
  EXPECT_EQ(std::memcmp(fast.data(), twin.data(), fast.size() * sizeof(Vec3)), 0);
  // This overwrites src, so it has to come after both runs that read the original points.
  transform_points(src.data(), src.data(), src.size(), m);
  EXPECT_EQ(std::memcmp(src.data(), twin.data(), src.size() * sizeof(Vec3)), 0);
}

TEST(VectorOps, TransformNeverReadsPastTheLastRecord) {
  // The last record ends right at a page that may not be touched.
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* memory = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  // The second page loses all access, so a read or write that crosses into it ends the test with a
  // fault.
  ASSERT_EQ(mprotect(static_cast<char*>(memory) + page, page, PROT_NONE), 0);
  const std::size_t n = 3;
  // The start is set back by exactly n records, so the last one touches the boundary. Loading four
  // floats at that record would reach one float into the closed page.
  Vec3* points = reinterpret_cast<Vec3*>(static_cast<char*>(memory) + page - n * sizeof(Vec3));
  for (std::size_t k = 0; k < n; ++k) points[k] = {1.f * k, 2, 3};
  transform_points(points, points, n, Mat3{{0, 1, 0, 1, 0, 0, 0, 0, 1}});
  EXPECT_EQ(points[2].x, 2);
  EXPECT_EQ(points[2].y, 2);
  munmap(memory, 2 * page);
}

TEST(VectorOps, TranslateMovesOnlyTheFirstNPoints) {
  Vec3 points[3] = {{1, 2, 3}, {-4, 0.5f, 0}, {9, 9, 9}};
  translate_points(points, 2, {10, -2, 0.25f});
  expect_near_vec(points[0], {11, 0, 3.25f}, 0);
  expect_near_vec(points[1], {6, -1.5f, 0.25f}, 0);
  expect_near_vec(points[2], {9, 9, 9}, 0);
  // A count of 0 must change nothing: points[0] still holds the result of the first call.
  translate_points(points, 0, {1, 1, 1});
  expect_near_vec(points[0], {11, 0, 3.25f}, 0);
}

TEST(VectorOps, FitToUnitCube) {
  // The centre is (1, 2, 3) and the half-extents are 1, 2 and 3. One scale, 1/3, serves all axes
  // to keep the proportions, so only z reaches -1 and 1.
  Vec3 two[2] = {{0, 0, 0}, {2, 4, 6}};
  fit_to_unit_cube(two, 2);
  const float tolerance = 2 * estimate_relative_error;
  expect_near_vec(two[0], {-1.f / 3, -2.f / 3, -1}, tolerance);
  expect_near_vec(two[1], {1.f / 3, 2.f / 3, 1}, tolerance);

  // Coincident points (and a single one) have no extent: they end centred.
  Vec3 same[3] = {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
  fit_to_unit_cube(same, 3);
  for (const Vec3& p : same) expect_near_vec(p, {0, 0, 0}, 0);
  Vec3 one = {7, -3, 2};
  fit_to_unit_cube(&one, 1);
  expect_near_vec(one, {0, 0, 0}, 0);
}

TEST(VectorOps, FitToUnitCubeTakesFiniteObjectsOfAnySize) {
  // The same shape at every scale the floats hold, from the largest float
  // (where low + high overflows) through the range where the reciprocal
  // estimate flushes to 0, down to denormal extents. Off-centre on x, so the
  // centre matters.
  const float tolerance = 4 * estimate_relative_error;
  for (const float s : {FLT_MAX, 3e38f, 1.7e38f, 1e38f, 8.5e37f, 1e30f, 1.0f, 1e-30f, 1e-37f, FLT_MIN,
                        1e-40f}) {
    SCOPED_TRACE(s);
    // The centre on x is 3s/4, so s maps to 0.25 and s/2 to -0.25 once divided by the largest
    // half-extent, s.
    Vec3 points[3] = {{s, -s, 0}, {s / 2, s, -s / 4}, {s, 0, s / 4}};
    fit_to_unit_cube(points, 3);
    // x spans s / 2 .. s, y -s .. s, z -s / 4 .. s / 4: half-extents s / 4, s, s / 4.
    expect_near_vec(points[0], {0.25f, -1, 0}, tolerance);
    expect_near_vec(points[1], {-0.25f, 1, -0.25f}, tolerance);
    expect_near_vec(points[2], {0.25f, 0, 0.25f}, tolerance);
  }
  // The widest span: both ends of the float range.
  Vec3 ends[2] = {{-FLT_MAX, -FLT_MAX, 0}, {FLT_MAX, FLT_MAX, 0}};
  // Here high - low is twice FLT_MAX and overflows, although the half-extent itself still fits in
  // a float.
  fit_to_unit_cube(ends, 2);
  expect_near_vec(ends[0], {-1, -1, 0}, tolerance);
  expect_near_vec(ends[1], {1, 1, 0}, tolerance);
}

}  // namespace
}  // namespace brandlow
