#include "geometry/objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "common/estimates.h"
#include "geometry/vector_ops.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::faces_of;
using test::vertices_of;

bool all_finite(const Mesh& mesh) {
  for (const Vec3& v : vertices_of(mesh))
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  return true;
}

bool faces_in_range_of(const Mesh& mesh) {
  return faces_in_range(mesh.face_array.data(), mesh.face_count, mesh.vertex_count);
}

// A fixed, well-spread profile: two S-shaped segments right of the axis.
Profile test_profile() {
  Profile p;
  const int16_t points[8][2] = {{120, 40},  {200, 60},  {90, 150},  {160, 200},
                                {170, 210}, {260, 260}, {120, 330}, {180, 380}};
  std::copy(&points[0][0], &points[0][0] + 16, &p.profile_points[0][0]);
  refresh_profile(p);
  return p;
}

TEST(StoredObjects, HeartAndTetrahedronCountsAndFirstFaces) {
  Mesh mesh;
  ASSERT_TRUE(build_heart(mesh, 0));
  EXPECT_EQ(mesh.vertex_count, 76);
  EXPECT_EQ(mesh.face_count, 108);
  const std::vector<Face> faces = faces_of(mesh);
  const Face first[] = {{1, 0, 12}, {2, 1, 12}, {9, 8, 12}};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(faces[f].i0, first[f].i0);
    EXPECT_EQ(faces[f].i1, first[f].i1);
    EXPECT_EQ(faces[f].i2, first[f].i2);
  }
  EXPECT_TRUE(faces_in_range_of(mesh));
  EXPECT_GT(mesh.edge_count, 0u);
  // Every vertex is used, and no face is degenerate.
  std::vector<bool> used(76, false);
  for (const Face& f : faces) {
    used[f.i0] = used[f.i1] = used[f.i2] = true;
    EXPECT_TRUE(f.i0 != f.i1 && f.i1 != f.i2 && f.i0 != f.i2);
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), true), 76);
  // The slab's front (inner points 12, 13 bulge towards -z) faces -z, the back +z.
  const Vec3* n = mesh.face_normals.data();
  for (int f = 0; f < 14; ++f) EXPECT_LT(n[f].z, -0.1f) << f;
  for (int f = 14; f < 28; ++f) EXPECT_GT(n[f].z, 0.1f) << f;

  ASSERT_TRUE(build_tetrahedron(mesh, 0));
  EXPECT_EQ(mesh.vertex_count, 4);
  EXPECT_EQ(mesh.face_count, 4);
  EXPECT_EQ(mesh.edge_count, 6u);
  EXPECT_EQ(mesh.face_array[1].i0, 2);
  EXPECT_EQ(mesh.face_array[1].i1, 3);
  EXPECT_NEAR(mesh.vertex_array[2].y, 1.0f, 2 * estimate_relative_error);
}

TEST(Profile, RandomPlacementDrawsXThenYInRange) {
  Profile p;
  uint16_t seed = 7;
  // A counting generator shows the order of the draws and the range asked for.
  auto counting = [](uint16_t& s, int32_t lo, int32_t hi) -> int16_t {
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 399);
    return static_cast<int16_t>(s++);
  };
  place_random_profile(p, seed, counting);
  EXPECT_EQ(seed, 7 + 16);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(p.profile_points[k][0], 7 + 2 * k);
    EXPECT_EQ(p.profile_points[k][1], 8 + 2 * k);
  }
}

TEST(Profile, SamplesFollowTheSegmentsAndStopWhenFull) {
  Profile p = test_profile();
  EXPECT_EQ(p.sample_count, 24);
  // t = 1 is the last control point of each segment (up to the summed step).
  EXPECT_NEAR(p.profile_samples[11].x, 160.0f, 0.01f);
  EXPECT_NEAR(p.profile_samples[11].y, 200.0f, 0.01f);
  EXPECT_NEAR(p.profile_samples[23].x, 180.0f, 0.01f);
  // t = 1/12 on segment 0: (11/12)^3 Q0 + 3 (1/12)(11/12)^2 Q1 + ...
  const double t = 1.0 / 12, s = 1 - t;
  const double x = s * s * s * 120 + 3 * t * s * s * 200 + 3 * t * t * s * 90 + t * t * t * 160;
  EXPECT_NEAR(p.profile_samples[0].x, x, 0.001);
  EXPECT_EQ(p.profile_samples[0].z, 0.0f);
  EXPECT_EQ(p.profile_samples[24].x, 0.0f);
  profile_refresh(p, 0);  // full: nothing is appended past the samples
  EXPECT_EQ(p.sample_count, 24);
  EXPECT_EQ(p.profile_samples[24].x, 0.0f);
}

TEST(ProfileObjects, CountsSplitAndFiniteUnitCubeResult) {
  struct Case {
    const char* name;
    bool (*build)(Mesh&, Profile&, uint8_t);
    int vertices, faces, split;
  };
  const Case cases[] = {
      {"r.s.", [](Mesh& m, Profile& p, uint8_t t) { return build_revolution(m, p, t); }, 288, 528, 77},
      {"pipe", build_pipe, 264, 456, 132},
      {"r.sp", build_revolution_pipe, 276, 504, 132}};
  for (const Case& c : cases) {
    Profile p = test_profile();
    p.segment_split = 77;  // "r.s." leaves it; the frame uses 144 there
    Mesh mesh;
    ASSERT_TRUE(c.build(mesh, p, 0)) << c.name;
    EXPECT_EQ(mesh.vertex_count, c.vertices) << c.name;
    EXPECT_EQ(mesh.face_count, c.faces) << c.name;
    EXPECT_EQ(p.segment_split, c.split) << c.name;
    EXPECT_TRUE(faces_in_range_of(mesh)) << c.name;
    EXPECT_TRUE(all_finite(mesh)) << c.name;
    // The last vertex is used by a face: nothing is left dangling at the end.
    bool last_used = false;
    for (const Face& f : faces_of(mesh))
      last_used |= f.i0 == c.vertices - 1 || f.i1 == c.vertices - 1 || f.i2 == c.vertices - 1;
    EXPECT_TRUE(last_used) << c.name;
    float extent = 0;
    for (const Vec3& v : vertices_of(mesh))
      extent = std::max({extent, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    EXPECT_NEAR(extent, 1.0f, 2 * estimate_relative_error) << c.name;
    // The builders fit in storage they made; a rebuild reuses it.
    const Vec3* storage = mesh.vertex_array.data();
    ASSERT_TRUE(c.build(mesh, p, 0));
    EXPECT_EQ(mesh.vertex_array.data(), storage) << c.name;
  }
}

TEST(ProfileObjects, RevolutionRingsTurnAboutTheAxis) {
  // Axis straight down (B - A = (0, 15)): every ring turns the profile about
  // the y axis of the panel, so sample j's twelve images share its y and lie
  // on one circle of radius proportional to the sample's x.
  Profile p = test_profile();
  p.axis_handles[1][0] = p.axis_handles[0][0];
  Mesh mesh;
  ASSERT_TRUE(build_revolution(mesh, p, 0));
  const Vec3* v = mesh.vertex_array.data();
  Vec3 axis{};  // the rings cover the circle evenly: their mean is on the axis
  for (int i = 0; i < 12; ++i) {
    axis.x += v[12 * i].x / 12;
    axis.z += v[12 * i].z / 12;
  }
  const float scale = std::hypot(v[0].x - axis.x, v[0].z - axis.z) / p.profile_samples[0].x;
  for (int j = 0; j < 12; ++j) {
    for (int i = 0; i < 12; ++i) {
      const Vec3 q = v[12 * i + j];
      EXPECT_NEAR(q.y, v[j].y, 4 * estimate_relative_error) << i << "," << j;
      EXPECT_NEAR(std::hypot(q.x - axis.x, q.z - axis.z), scale * p.profile_samples[j].x,
                  4 * estimate_relative_error)
          << i << "," << j;
    }
  }
  // Ring 3 turns by 0 degrees and ring 9 by a half turn: mirror images in x.
  EXPECT_NEAR(v[36 + 4].x - axis.x, axis.x - v[108 + 4].x, 1e-4f);
  EXPECT_NEAR(v[36 + 4].z, axis.z, 1e-4f);
}

TEST(ProfileObjects, PipeRadiusIsTheAxisHandleDistance) {
  // With A = (15, 15) and B = (30, 30) the radius is 15 sqrt 2 before the fit:
  // each ring's corners lie that far from the chord midpoint. A straight
  // horizontal profile makes the fit a pure scale, recovered from its length.
  Profile p;
  for (int k = 0; k < 8; ++k) {
    p.profile_points[k][0] = static_cast<int16_t>(100 + 20 * k);
    p.profile_points[k][1] = 200;
  }
  refresh_profile(p);
  Mesh mesh;
  ASSERT_TRUE(build_pipe(mesh, p, 0));
  const Vec3* v = mesh.vertex_array.data();
  // Rings j and j + 1 of segment 0 are one sample apart along x.
  auto centre = [v](int ring) {
    Vec3 c{};
    for (int k = 0; k < 12; ++k) {
      c.x += v[12 * ring + k].x / 12;
      c.y += v[12 * ring + k].y / 12;
      c.z += v[12 * ring + k].z / 12;
    }
    return c;
  };
  const float scale = (centre(9).x - centre(1).x) / (p.profile_samples[9].x - p.profile_samples[1].x);
  const Vec3 c = centre(4);
  for (int k = 0; k < 12; ++k) {
    const Vec3 q = v[12 * 4 + k];
    const float d =
        std::sqrt((q.x - c.x) * (q.x - c.x) + (q.y - c.y) * (q.y - c.y) + (q.z - c.z) * (q.z - c.z));
    EXPECT_NEAR(d / scale, 15.0f * std::numbers::sqrt2_v<float>, 0.02f) << k;
  }
}

TEST(ProfileObjects, SegmentAnglesZeroChangeNothingOthersKeepTheCentre) {
  Profile p = test_profile();
  Mesh plain, turned, zero;
  ASSERT_TRUE(build_revolution(plain, p, 0));
  p.segment_angles[0][2] = 256;  // a whole turn counts as 0
  ASSERT_TRUE(build_revolution(zero, p, 0));
  EXPECT_TRUE(test::same_vertices(vertices_of(plain), vertices_of(zero)));
  // Segment 1 turned rigidly: distances inside it keep their ratio to the
  // distances inside the untouched segment 0 (the fit scales both alike).
  p.segment_angles[1][0] = 64;  // a quarter turn about z
  p.segment_angles[1][1] = 20;
  ASSERT_TRUE(build_revolution(turned, p, 0));
  EXPECT_TRUE(all_finite(turned));
  EXPECT_FALSE(test::same_vertices(vertices_of(plain), vertices_of(turned)));
  auto distance = [](const Mesh& m, int a, int b) {
    const Vec3 p = m.vertex_array[a], q = m.vertex_array[b];
    return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
  };
  const float unit_plain = distance(plain, 0, 143), unit_turned = distance(turned, 0, 143);
  for (auto [a, b] : {std::pair{144, 287}, std::pair{150, 200}, std::pair{160, 270}}) {
    EXPECT_NEAR(distance(turned, a, b) / unit_turned, distance(plain, a, b) / unit_plain, 1e-3f)
        << a << "-" << b;
  }
  // Segment 0's shape is untouched: its own distance ratios stay.
  EXPECT_NEAR(distance(turned, 10, 100) / unit_turned, distance(plain, 10, 100) / unit_plain, 1e-4f);
}

TEST(ProfileObjects, DegenerateProfileStaysFinite) {
  // Every control point in one place and A = B: no direction anywhere.
  Profile p;
  for (auto& q : p.profile_points) {
    q[0] = 50;
    q[1] = 50;
  }
  p.axis_handles[1][0] = p.axis_handles[0][0];
  p.axis_handles[1][1] = p.axis_handles[0][1];
  refresh_profile(p);
  for (bool (*build)(Mesh&, Profile&, uint8_t) : {build_pipe, build_revolution_pipe}) {
    Mesh mesh;
    ASSERT_TRUE(build(mesh, p, 0));
    EXPECT_TRUE(all_finite(mesh));
  }
}

}  // namespace
}  // namespace brandlow
