/*
 * Compares weld_vertices with a deliberately simple weld that scans all pairs. Test data goes
 * through expect_matches_reference, which runs both on the same lists and demands bit-equal
 * vertices and identical faces. Hand-made cases pin down the rules that the two share: the later
 * vertex survives, the reach is half open, and faces are kept even when they collapse. Random
 * clusters with repeats, NaN and infinity then cover the rest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/bezier.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::faces_of;
using test::mesh_from;
using test::same_faces;
using test::same_vertices;
using test::vertices_of;

// Output of the reference weld: the surviving positions in their original order and the faces
// renumbered to match.
struct WeldResult {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

// The weld as a plain pairwise scan: every earlier live entry within reach
// merges into the new vertex, its index replaced in place in the faces; then
// the survivors are numbered in order, each face index renumbered once.
WeldResult reference_weld(std::vector<Vec3> vertices, std::vector<Face> faces, float t) {
  // A removed entry stays in the list as a marker, so that position j in k remains the index of
  // original vertex j.
  struct Entry {
    Vec3 p;
    bool removed;
  };
  std::vector<Entry> k;
  // Rewrites the faces at once, so a corner always names a live entry. When that entry is absorbed
  // in turn, the corner moves on with it.
  auto replace = [&faces](uint16_t from, uint16_t to) {
    for (Face& f : faces)
      for (uint16_t* i : {&f.i0, &f.i1, &f.i2})
        if (*i == from) *i = to;
  };
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 w = vertices[i];
    for (std::size_t j = 0; j < k.size(); ++j) {
      if (k[j].removed) continue;
      const Vec3 q = k[j].p;
      // The lower bound is exclusive and the upper one inclusive on all three axes. Any comparison
      // with NaN is false, so a NaN vertex neither absorbs nor is absorbed; an infinite coordinate
      // fails one of the bounds too.
      if (w.x - t < q.x && q.x <= w.x + t && w.y - t < q.y && q.y <= w.y + t && w.z - t < q.z &&
          q.z <= w.z + t) {
        k[j].removed = true;
        replace(static_cast<uint16_t>(j), static_cast<uint16_t>(i));
      }
    }
    // Pushed only after the scan, so a vertex is never compared with itself.
    k.push_back({w, false});
  }
  // One flag for each face corner, three to a face, so that a corner already given its final
  // number is passed over for later entries.
  std::vector<bool> renumbered(3 * faces.size(), false);
  WeldResult result;
  for (std::size_t o = 0; o < k.size(); ++o) {
    if (k[o].removed) continue;
    // The next free number is the count of survivors so far. If entries 0 and 1 were removed and 2
    // and 3 live on, corner 2 becomes 0 and corner 3 becomes 1.
    const auto fresh = static_cast<uint16_t>(result.vertices.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
      uint16_t* corners[3] = {&faces[f].i0, &faces[f].i1, &faces[f].i2};
      for (int c = 0; c < 3; ++c) {
        if (!renumbered[3 * f + c] && *corners[c] == o) {
          *corners[c] = fresh;
          renumbered[3 * f + c] = true;
        }
      }
    }
    result.vertices.push_back(k[o].p);
  }
  result.faces = faces;
  return result;
}

// The reference takes its lists by value, so the same untouched input is left for building the
// mesh. Comparing bits instead of values lets NaN coordinates count as equal.
void expect_matches_reference(const std::vector<Vec3>& vertices, const std::vector<Face>& faces, float t) {
  const WeldResult expected = reference_weld(vertices, faces, t);
  Mesh mesh = mesh_from(vertices, faces);
  weld_vertices(mesh, t);
  EXPECT_TRUE(same_vertices(vertices_of(mesh), expected.vertices)) << "t = " << t;
  EXPECT_TRUE(same_faces(faces_of(mesh), expected.faces)) << "t = " << t;
  EXPECT_EQ(mesh.face_count, faces.size());
}

TEST(Weld, ChainOfNearNeighboursEndsAtTheLastPosition) {
  // A-B and B-C lie within the tolerance, A-C do not: all three end at C.
  const std::vector<Vec3> vertices = {{0, 0, 0}, {0.006f, 0, 0}, {0.012f, 0, 0}, {5, 5, 5}};
  // Vertex 1 absorbs 0, being 0.006 away, and then 2 absorbs 1. Vertex 0 is 0.012 from vertex 2,
  // beyond the reach, yet its faces have already been passed on to 1 and so end at 2 as well. The
  // survivors 2 and 3 become 0 and 1, which turns the three faces into (0, 0, 1).
  Mesh mesh = mesh_from(vertices, {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}});
  weld_vertices(mesh, 0.009f);
  ASSERT_EQ(mesh.vertex_count, 2);
  EXPECT_EQ(mesh.vertex_array[0].x, 0.012f);
  EXPECT_EQ(mesh.vertex_array[1].x, 5.0f);
  for (const Face& f : faces_of(mesh)) {
    EXPECT_EQ(f.i0, 0);
    EXPECT_EQ(f.i1, 0);
    EXPECT_EQ(f.i2, 1);
  }
}

TEST(Weld, ReachIsOpenBelowAndClosedAbove) {
  // t = 0.25 and w = 1 make w - t and w + t exact.
  struct Case {
    float earlier;
    int expected_count;
  };
  // The later vertex is at 1, so the reach runs from just above 0.75 up to 1.25. A count of 1
  // means merged: 1.25 itself is in and 0.75 is out, and one float step to the upper side reverses
  // both results.
  const Case cases[] = {
      {1.25f, 1}, {0.75f, 2}, {std::nextafter(0.75f, 1.0f), 1}, {std::nextafter(1.25f, 2.0f), 2}};
  for (const Case& c : cases) {
    Mesh mesh = mesh_from({{c.earlier, c.earlier, c.earlier}, {1, 1, 1}}, {{0, 1, 1}});
    weld_vertices(mesh, 0.25f);
    EXPECT_EQ(mesh.vertex_count, c.expected_count) << "earlier at " << c.earlier;
    // The last vertex is the later one whether or not the merge took place.
    EXPECT_EQ(mesh.vertex_array[mesh.vertex_count - 1].x, 1.0f);
  }
}

TEST(Weld, MatchesThePairwiseScanOnRandomClusters) {
  // A fixed seed keeps the points the same from run to run.
  std::mt19937 random(1234);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (int round = 0; round < 12; ++round) {
    // Points on a coarse lattice with small jitter, so that many pairs sit
    // near the reach boundary; some repeats and some non-finite entries.
    const int n = 200 + 150 * round;
    std::uniform_int_distribution<int> lattice(0, 6 + round);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
    std::vector<Vec3> vertices;
    for (int i = 0; i < n; ++i) {
      // In every third round x and y reach thousands, where floats are spaced so coarsely that a
      // small tolerance can be lost: at 5000 neighbours lie about 0.0005 apart, so w - 0.00009
      // rounds back to w. Both welds must treat such rounding alike.
      const float scale = round % 3 == 0 ? 1000.0f : 0.01f;
      Vec3 p = {lattice(random) * scale + jitter(random), lattice(random) * scale + jitter(random),
                lattice(random) * 0.01f + jitter(random)};
      // Copies an earlier point exactly, for instance point 2 into point 5. The index i / 2 is
      // already filled because it is less than i.
      if (i % 97 == 5) p = vertices[static_cast<std::size_t>(i / 2)];
      if (i % 211 == 7) p.y = nan;
      if (i % 307 == 11) p.x = inf;
      vertices.push_back(p);
    }
    std::uniform_int_distribution<int> corner(0, n - 1);
    std::vector<Face> faces;
    for (int f = 0; f < n; ++f)
      faces.push_back({static_cast<uint16_t>(corner(random)), static_cast<uint16_t>(corner(random)),
                       static_cast<uint16_t>(corner(random))});
    // Tolerances 0 and -1 leave the reach empty, so nothing may merge. At the small scale, 0.5
    // spans the whole lattice and draws the finite points into one.
    for (float t : {0.009f, 0.0009f, 0.00009f, 0.0f, -1.0f, 0.5f})
      expect_matches_reference(vertices, faces, t);
  }
}

// The largest possible pile-up: 3000 vertices within one reach, each absorbing the single survivor
// before it. The last is moved by 0.0005, less than the tolerance of 0.0009, so the result shows
// whose position was kept.
TEST(Weld, AllPointsTogetherBecomeTheLast) {
  std::vector<Vec3> vertices(3000, Vec3{0.5f, -0.25f, 0.125f});
  vertices.back().x = 0.5005f;
  expect_matches_reference(vertices, {{0, 1, 2999}}, 0.0009f);
  Mesh mesh = mesh_from(vertices, {{0, 1, 2999}});
  weld_vertices(mesh, 0.0009f);
  EXPECT_EQ(mesh.vertex_count, 1);
  EXPECT_EQ(mesh.vertex_array[0].x, 0.5005f);
}

}  // namespace
}  // namespace brandlow
