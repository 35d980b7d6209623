/*
 * Tests the pipe builder in the order in which its stages run. init_path lays control points on a
 * circle, evaluate_path turns them into curve samples, and sweep_path sets a ring of vertices
 * around the samples and joins neighbouring rings with faces. startup_samples chains the first
 * stages to give the sweep tests a realistic curve. Hand-made straight, pausing and standing paths
 * then cover the cases in which the curve itself gives no direction for a ring.
 */
#include "geometry/long_pipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "common/estimates.h"
#include "geometry/vector_ops.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::faces_of;
using test::vertices_of;

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 minus(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Looks for NaN or infinity, which a division by the length of a zero vector would leave in the
// vertices.
bool all_finite(const Mesh& mesh) {
  for (const Vec3& v : vertices_of(mesh))
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

TEST(LongPipePath, InitLaysTheCircleAndKeepsPointZero) {
  struct Case {
    int segments, expected_segments, half;
  };
  // Segment counts are held between 2 and 11, so 1 becomes 2 and 50 becomes 11. half is the number
  // of steps in half a turn, 1.5 times the segments rounded up: 8 gives 12, a step of 15 degrees,
  // and 11 gives 17.
  const Case cases[] = {{8, 8, 12}, {11, 11, 17}, {2, 2, 3}, {4, 4, 6}, {1, 2, 3}, {50, 11, 17}};
  for (const Case& c : cases) {
    auto path = std::make_unique<LongPipePath>();
    path->path_points[0] = {5, 6, 7};
    path->path_points[3] = {9, 9, 9};  // a dragged point is reset
    init_path(*path, c.segments);
    EXPECT_EQ(path->path_segments, c.expected_segments);
    EXPECT_EQ(path->path_points[0].x, 5.0f);
    EXPECT_EQ(path->path_points[0].z, 7.0f);
    // The circle begins at index 1, hence the k + 1. Point 0 is not part of it and keeps the value
    // it had before.
    for (int k = 0; k < path_point_count(c.expected_segments); ++k) {
      const double angle = k * std::numbers::pi / c.half;
      EXPECT_NEAR(path->path_points[k + 1].x, std::cos(angle), 1e-5) << c.segments << " " << k;
      EXPECT_NEAR(path->path_points[k + 1].y, std::sin(angle), 1e-5) << c.segments << " " << k;
      EXPECT_EQ(path->path_points[k + 1].z, 0.0f);
    }
  }
}

TEST(LongPipePath, SamplesOfEvenlySpacedPointsRunLinearly) {
  // Control points x = k on a line: a Bezier span q runs x = 3 q + 3 t and a
  // B-spline span x = q + 1 + t, so every sample shows its own parameter.
  std::vector<Vec3> points(40);
  for (int k = 0; k < 40; ++k) points[static_cast<std::size_t>(k)] = {static_cast<float>(k), 2, -1};
  struct Case {
    CurveKind kind;
    int spans, steps;
    float span_start, span_length;
  };
  // Consecutive Bezier spans share an end point and so advance by three control points, while
  // B-spline spans advance by one. 8 Bezier spans need 25 points and 22 B-spline spans need 25
  // too, so the 40 points suffice.
  const Case cases[] = {{CurveKind::bezier, 8, 12, 0, 3},
                        {CurveKind::bspline, 22, 12, 1, 1},
                        {CurveKind::bezier, 3, 4, 0, 3},
                        {CurveKind::bspline, 5, 16, 1, 1}};
  for (const Case& c : cases) {
    std::vector<Vec3> out(static_cast<std::size_t>(c.spans * c.steps) + 1);
    EXPECT_EQ(evaluate_path(points.data(), c.spans, c.steps, c.kind, out.data()), c.spans * c.steps);
    const int stride = c.kind == CurveKind::bezier ? 3 : 1;
    for (int q = 0; q < c.spans; ++q) {
      // Samples start at i = 1, so the point at t = 0 of the first span is not stored and the end
      // of a span is stored only once. For Bezier span 1 with 12 steps, i = 6 is out[17] with x =
      // 3 + 3 * 0.5 = 4.5.
      for (int i = 1; i <= c.steps; ++i) {
        const Vec3 s = out[static_cast<std::size_t>(q * c.steps + i - 1)];
        const float t = static_cast<float>(i) / static_cast<float>(c.steps);
        const float x = static_cast<float>(stride * q) + c.span_start + c.span_length * t;
        // The allowed error grows with x, as the estimate is a relative one.
        EXPECT_NEAR(s.x, x, 4 * estimate_relative_error * (x + 1)) << q << " " << i;
        EXPECT_NEAR(s.y, 2.0f, 1e-5f);
      }
    }
  }
}

// Uneven control points check the weights themselves, which points in a straight line cannot. At t
// = 0.25, the first stored sample, y is 8.4375 - 1.40625 = 7.03125. The end points have y = 0 and
// add nothing.
TEST(LongPipePath, BezierSampleMatchesTheWeights) {
  const Vec3 q[4] = {{0, 0, 0}, {10, 20, 0}, {30, -10, 5}, {40, 0, 0}};
  Vec3 out[4];
  ASSERT_EQ(evaluate_path(q, 1, 4, CurveKind::bezier, out), 4);
  const double t = 0.25, s = 0.75;
  const double y = 3 * t * s * s * 20 + 3 * t * t * s * -10;
  EXPECT_NEAR(out[0].y, y, 0.01);
  EXPECT_NEAR(out[0].z, 3 * t * t * s * 5, 0.01);
}

// The start-up path seen through a plain view: scale 200, centre (400, 300).
std::vector<Vec3> startup_samples(CurveKind kind, int steps, int& rings) {
  // The path is read from index 0, so the point that init_path leaves alone leads the control
  // points used here.
  auto path = std::make_unique<LongPipePath>();
  init_path(*path, 8);
  const int points = path_point_count(8);
  fit_to_unit_cube(path->path_points, static_cast<std::size_t>(points));
  for (int k = 0; k < points; ++k) {
    const Vec3 p = path->path_points[k];
    path->path_screen_points[k] = {400 + 200 * p.x, 300 + 200 * p.y, 200 * p.z};
  }
  const int spans = path_spans(8, kind);
  // Two entries more than the samples need, because a ring looks at the two samples after its own.
  std::vector<Vec3> samples(static_cast<std::size_t>(spans * steps) + 2);
  evaluate_path(path->path_screen_points, spans, steps, kind, samples.data());
  rings = path_ring_count(steps, spans);
  return samples;
}

TEST(LongPipeSweep, StartupCountsForBothKinds) {
  struct Case {
    CurveKind kind;
    int rings, vertices, faces;
  };
  // Rings cover one span fewer than the curve: 7 * 12 = 84 and 21 * 12 = 252. With four vertices a
  // ring that makes 336 vertices. Faces join only the first 83 rings, so 82 gaps of 8 faces give
  // 656.
  const Case cases[] = {{CurveKind::bezier, 84, 336, 656}, {CurveKind::bspline, 252, 1008, 2000}};
  for (const Case& c : cases) {
    int rings = 0;
    const std::vector<Vec3> samples = startup_samples(c.kind, 12, rings);
    EXPECT_EQ(rings, c.rings);
    Mesh mesh;
    const SweepCounts counts = sweep_path(samples.data(), rings, pipe_ring_vertices, pipe_ring_radius, mesh);
    EXPECT_EQ(counts.vertex_count, c.vertices);
    EXPECT_EQ(counts.face_count, c.faces);
    EXPECT_EQ(mesh.vertex_count, c.vertices);
    EXPECT_EQ(mesh.face_count, c.faces);
    EXPECT_TRUE(faces_in_range(mesh.face_array.data(), mesh.face_count, mesh.vertex_count));
    EXPECT_TRUE(all_finite(mesh));
  }
}

TEST(LongPipeSweep, RingsAreSquaresAcrossTheCurveWithTheFirstCornerOnTheBinormal) {
  int rings = 0;
  const std::vector<Vec3> s = startup_samples(CurveKind::bezier, 12, rings);
  Mesh mesh;
  sweep_path(s.data(), rings, 4, pipe_ring_radius, mesh);
  const Vec3* v = mesh.vertex_array.data();
  const float tolerance = 8 * estimate_relative_error * pipe_ring_radius;
  for (int i = 0; i < rings; i += 7) {
    // Both differences start at the middle sample, one pointing away from each neighbour. Their
    // cross product is perpendicular to the plane of the bend, and its sign fixes on which side
    // the first corner lies.
    Vec3 t1 = minus(s[i + 1], s[i]), t2 = minus(s[i + 1], s[i + 2]);
    vec_normalize(t1);
    vec_normalize(t2);
    Vec3 b = vec_cross(t1, t2);
    vec_normalize(b);
    const Vec3 first = minus(v[4 * i], s[i]);
    EXPECT_NEAR(first.x, pipe_ring_radius * b.x, tolerance) << i;
    EXPECT_NEAR(first.y, pipe_ring_radius * b.y, tolerance) << i;
    EXPECT_NEAR(first.z, pipe_ring_radius * b.z, tolerance) << i;
    for (int k = 0; k < 4; ++k) {
      const Vec3 corner = minus(v[4 * i + k], s[i]);
      // The corner must be one radius from its sample and at a right angle to the curve's
      // direction. Together the two checks put the ring on a circle square to the path.
      EXPECT_NEAR(std::sqrt(dot(corner, corner)), pipe_ring_radius, tolerance) << i << " " << k;
      EXPECT_NEAR(dot(corner, t1), 0.0f, tolerance) << i << " " << k;
    }
  }
}

TEST(LongPipeSweep, FacesOfTheFirstRingPair) {
  int rings = 0;
  const std::vector<Vec3> s = startup_samples(CurveKind::bezier, 4, rings);
  Mesh mesh;
  sweep_path(s.data(), rings, 4, 2.0f, mesh);
  // A side of the tube is split into two triangles, here (0, 1, 4) and (5, 4, 1), where 4 to 7 are
  // the next ring. The closing side between corners 3 and 0 is cut along the other diagonal, 3 to
  // 4, with the same winding.
  const Face expected[] = {{0, 1, 4}, {5, 4, 1}, {1, 2, 5}, {6, 5, 2},
                           {2, 3, 6}, {7, 6, 3}, {3, 4, 7}, {0, 4, 3}};
  for (int f = 0; f < 8; ++f) {
    EXPECT_EQ(mesh.face_array[f].i0, expected[f].i0) << f;
    EXPECT_EQ(mesh.face_array[f].i1, expected[f].i1) << f;
    EXPECT_EQ(mesh.face_array[f].i2, expected[f].i2) << f;
  }
  // The last ring is built but not joined.
  for (const Face& f : faces_of(mesh)) EXPECT_LT(f.i0, 4 * (rings - 1));
}

TEST(LongPipeSweep, StraightAndStandingPathsGiveFiniteTubes) {
  struct Case {
    const char* name;
    Vec3 step;  // from one sample to the next
    int pause;  // every pause-th sample repeats the one before (0: never)
  };
  // On a straight path the two directions are parallel and their cross product is zero; on a
  // standing one there is no direction at all. The pauses mix repeated samples into a straight
  // run, so usable and unusable places alternate.
  const Case cases[] = {
      {"straight", {3, 1, 0.5f}, 0}, {"straight with pauses", {0, 0, 2}, 3}, {"standing", {0, 0, 0}, 0}};
  for (const Case& c : cases) {
    // 50 samples for 48 rings: the last ring still has its two following samples.
    std::vector<Vec3> s(50);
    Vec3 p{10, 20, 30};
    for (std::size_t i = 0; i < s.size(); ++i) {
      s[i] = p;
      // The position stays put after samples 0, 3, 6 and so on when pause is 3, which makes sample
      // 1 equal to sample 0 and sample 4 equal to sample 3.
      if (c.pause == 0 || i % static_cast<std::size_t>(c.pause) != 0)
        p = {p.x + c.step.x, p.y + c.step.y, p.z + c.step.z};
    }
    Mesh mesh;
    const SweepCounts counts = sweep_path(s.data(), 48, 4, pipe_ring_radius, mesh);
    ASSERT_EQ(counts.vertex_count, 48 * 4) << c.name;
    EXPECT_TRUE(all_finite(mesh)) << c.name;
    // Every ring keeps its size, and on a straight run its orientation.
    const Vec3* v = mesh.vertex_array.data();
    for (int i = 0; i < 48; ++i) {
      const Vec3 corner = minus(v[4 * i], s[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(std::sqrt(dot(corner, corner)), pipe_ring_radius, 0.05f) << c.name << " " << i;
      const Vec3 first = minus(v[0], s[0]);
      // For two vectors of the ring's radius the product equals the radius squared only if they
      // point the same way. This shows that the tube does not twist where the curve gives no
      // direction.
      EXPECT_NEAR(dot(corner, first), pipe_ring_radius * pipe_ring_radius, 0.1f) << c.name << " " << i;
    }
  }
}

TEST(LongPipeSweep, TooFewRingsLeaveTheMesh) {
  const Vec3 s[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 3, 0}};
  Mesh mesh;
  // Three rings are the minimum. Fewer must return zero counts without allocating or changing the
  // mesh.
  for (int n : {0, 1, 2}) {
    const SweepCounts counts = sweep_path(s, n, 4, 1.0f, mesh);
    EXPECT_EQ(counts.vertex_count, 0);
    EXPECT_EQ(mesh.vertex_count, 0);
  }
  // A ring of a single vertex has no sides and is refused too.
  EXPECT_EQ(sweep_path(s, 2, 1, 1.0f, mesh).face_count, 0);
  // Two rings of 40000 would need 80000 vertices, more than a 16-bit face index can name.
  EXPECT_EQ(sweep_path(s, 2, 40000, 1.0f, mesh).face_count, 0);  // rings cut below 3
  EXPECT_EQ(mesh.vertex_count, 0);
}

}  // namespace
}  // namespace brandlow
