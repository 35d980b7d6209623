/*
 * Checks the path from the teaset's patch tables to a finished, welded mesh. A Fixture supplies an
 * initialised teaset and an empty selection; patches go through tessellate_patch on their own, or
 * through build_bezier_object, which takes a set number from 1 to 3 and a weld tolerance. A
 * tolerance of 0 yields the unwelded surface, which serves both for plain counts and as input to a
 * slow pairwise weld that weld_vertices has to match. The last tests look at the teapot's two
 * poles, where welding leaves faces without area that must not spoil the vertex normals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "common/estimates.h"
#include "geometry/bezier.h"
#include "geometry/mesh_prepare.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::faces_of;
using test::mesh_from;
using test::same_faces;
using test::same_vertices;
using test::vertices_of;

// Holds the teaset on the heap and next to it the selection, whose bezier_points points into that
// teaset after a build. The two belong together: a selection must not be read once its teaset is
// gone.
struct Fixture {
  std::unique_ptr<Teaset> teaset = std::make_unique<Teaset>();
  BezierSelection selection;
  Fixture() { init_teaset(*teaset); }
};

TEST(Teaset, WorkingCopiesAreZeroBasedAndKeepThePublishedPoints) {
  Fixture fx;
  struct Case {
    int patches, points;
  };
  // Patch and point counts in storage order. The array index here is one less than the set number
  // that build_bezier_object takes.
  const Case sets[] = {{32, 306}, {26, 251}, {16, 256}};
  for (int s = 0; s < 3; ++s) {
    const BezierPatchSet& set = fx.teaset->set[s];
    EXPECT_EQ(set.patch_count, sets[s].patches);
    EXPECT_EQ(set.point_count, sets[s].points);
    // Sixteen indices a patch, so the used part of the table ends at 16 * patch_count. A minimum
    // of 0 and a maximum of point_count - 1 show that the shift to zero-based indices was applied
    // exactly once and that no index leaves the point array.
    const uint16_t* end = set.indices + 16 * set.patch_count;
    EXPECT_EQ(*std::min_element(set.indices, end), 0);
    EXPECT_EQ(*std::max_element(set.indices, end), set.point_count - 1);
  }
  // The teapot's first patch starts with published indices 1, 2, 3 and its
  // first point is (1.4, 0, 2.4); the lid centre repeats published 204.
  const BezierPatchSet& pot = fx.teaset->set[0];
  EXPECT_EQ(pot.indices[0], 0);
  EXPECT_EQ(pot.indices[2], 2);
  EXPECT_EQ(pot.points[0].x, 1.4f);
  EXPECT_EQ(pot.points[0].z, 2.4f);
  // Published 204 is 203 after the shift to zero. It is expected 16 times, a full row of four
  // equal control points in four patches, which is what makes the patch edge shrink to a single
  // point there.
  EXPECT_EQ(std::count(pot.indices, pot.indices + 16 * 32, 203), 4 * 4);
}

TEST(Tessellation, CountsWindingAndShortFallingSteps) {
  // A flat patch whose points are (c / 3, r / 3, 0): the surface is (u, v, 0).
  Vec3 p[16];
  // Evenly spaced control points make the cubic reproduce its own parameters, so a vertex's
  // position tells which u and v it was sampled at. The column c drives x and the row r drives y.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) p[4 * r + c] = {c / 3.0f, r / 3.0f, 0};
  Vec3 vertices[9 * 9 + 2];
  Face faces[128];
  // Eight steps both ways give 9 * 9 = 81 vertices and 8 * 8 cells of two triangles, 128 faces.
  const TessellationCounts counts = tessellate_patch(p, 8, 8, vertices, faces);
  EXPECT_EQ(counts.vertex_count, 81u);
  EXPECT_EQ(counts.face_count, 128u);
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      // The outer step i selects a run of nine vertices and moves along x, the inner step j moves
      // along y within the run. Vertex 9 is therefore (1/8, 0, 0) and vertex 1 is (0, 1/8, 0).
      const Vec3 v = vertices[9 * i + j];
      EXPECT_NEAR(v.x, i / 8.0f, 4 * estimate_relative_error) << i << "," << j;
      EXPECT_NEAR(v.y, j / 8.0f, 4 * estimate_relative_error) << i << "," << j;
    }
  }
  // The cell at b is split into (b, b + 9, b + 1) and (b + 9, b + 10, b + 1). The third entry is
  // the first triangle of the next cell, b = 1, which shows that cells advance along the inner
  // direction first.
  const Face first[] = {{0, 9, 1}, {9, 10, 1}, {1, 10, 2}};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(faces[f].i0, first[f].i0);
    EXPECT_EQ(faces[f].i1, first[f].i1);
    EXPECT_EQ(faces[f].i2, first[f].i2);
  }
  // Face winding: (V1 - V0) x (V2 - V1) along +z for this patch orientation.
  const Vec3 a = vertices[0], b = vertices[9], c = vertices[1];
  // Only the z part of the cross product is needed because the patch is flat. With the vertices
  // above it is 1/8 * 1/8 - 0 = 1/64; swapping two corners of the face would turn the sign.
  const float z = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
  EXPECT_GT(z, 0.0f);

  // Unequal step counts catch a swap of outer and inner: 4 * 3 = 12 vertices and 2 * 3 * 2 = 12
  // faces, with runs of three vertices instead of nine.
  const TessellationCounts uneven = tessellate_patch(p, 3, 2, vertices, faces);
  EXPECT_EQ(uneven.vertex_count, 12u);
  EXPECT_EQ(uneven.face_count, 12u);
  // The last face: b = 2 * 3 + 1 = 7, (b + 3, b + 4, b + 1).
  EXPECT_EQ(faces[11].i0, 10);
  EXPECT_EQ(faces[11].i1, 11);
  EXPECT_EQ(faces[11].i2, 8);
}

// The vector and the scalar routine must agree to the last bit, not just within a tolerance, on
// the real control points of the three sets.
TEST(Tessellation, VectorAndScalarTwinGiveTheSameBits) {
  Fixture fx;
  for (const BezierPatchSet& set : fx.teaset->set) {
    for (int p = 0; p < set.patch_count; ++p) {
      Vec3 control[16];
      for (int k = 0; k < 16; ++k) control[k] = set.points[set.indices[16 * p + k]];
      // The 3 by 5 case fills only 4 * 6 = 24 vertices and 30 faces of buffers sized for 8 by 8.
      // The whole buffers are compared, so a write beyond those counts by just one of the twins
      // would normally show as well.
      for (auto [outer, inner] : {std::pair{8, 8}, std::pair{3, 5}}) {
        std::vector<Vec3> simd(81), scalar(81);
        std::vector<Face> simd_faces(128), scalar_faces(128);
        tessellate_patch(control, outer, inner, simd.data(), simd_faces.data());
        tessellate_patch_scalar(control, outer, inner, scalar.data(), scalar_faces.data());
        EXPECT_TRUE(same_vertices(simd, scalar)) << p;
        EXPECT_TRUE(same_faces(simd_faces, scalar_faces)) << p;
      }
    }
  }
}

TEST(BezierObject, CountsBeforeTheWeldAndTheSelection) {
  struct Case {
    int set, vertices, faces, patches, points;
  };
  // At 8 by 8 steps a patch yields 81 vertices and 128 faces, so set 1 has 32 * 81 = 2592 vertices
  // and 32 * 128 = 4096 faces. Edges shared by neighbouring patches are still stored once for each
  // patch at this stage.
  const Case cases[] = {{1, 2592, 4096, 32, 306}, {2, 2106, 3328, 26, 251}, {3, 1296, 2048, 16, 256}};
  for (const Case& c : cases) {
    Fixture fx;
    Mesh mesh;
    // A tolerance of 0 merges nothing: the counts of the tessellation.
    ASSERT_TRUE(build_bezier_object(mesh, *fx.teaset, fx.selection, c.set, 0.0f, 0));
    EXPECT_EQ(mesh.vertex_count, c.vertices);
    EXPECT_EQ(mesh.face_count, c.faces);
    EXPECT_EQ(fx.selection.bezier_patch_count, c.patches);
    EXPECT_EQ(fx.selection.bezier_point_count, c.points);
    // The pointers are compared, not the contents: the selection refers to the teaset's own array
    // instead of holding a copy. The set number counts from 1, hence the minus one.
    EXPECT_EQ(fx.selection.bezier_points, fx.teaset->set[c.set - 1].points);
    EXPECT_GT(mesh.edge_count, 0u);
    // The control points were fitted into the unit cube, and with them the surface.
    for (const Vec3& v : vertices_of(mesh))
      for (float x : {v.x, v.y, v.z}) EXPECT_LE(std::fabs(x), 1.0f + 2 * estimate_relative_error);
  }
}

// A refused set number has to return before anything is touched: the one-triangle mesh keeps its
// vertices and the selection stays unset.
TEST(BezierObject, RefusesOtherSetValuesAndKeepsTheMesh) {
  Fixture fx;
  Mesh mesh = mesh_from({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  for (int set : {0, 4, -1}) {
    EXPECT_FALSE(build_bezier_object(mesh, *fx.teaset, fx.selection, set, 0.0009f, 0));
    EXPECT_EQ(mesh.vertex_count, 3);
    EXPECT_EQ(fx.selection.bezier_points, nullptr);
  }
}

TEST(BezierObject, GridWeldMatchesThePairwiseScanOnTheTeaset) {
  for (int set = 1; set <= 3; ++set) {
    Fixture fx;
    Mesh raw;
    // With t = 0 the reach test becomes w < q and q <= w, which no value can satisfy, so even
    // identical points stay apart and the raw tessellation comes out.
    ASSERT_TRUE(build_bezier_object(raw, *fx.teaset, fx.selection, set, 0.0f, 0));
    const std::vector<Vec3> vertices = vertices_of(raw);
    const std::vector<Face> faces = faces_of(raw);
    for (float t : weld_tolerances) {
      // Pairwise scan, written out here independently of the grid.
      std::vector<Vec3> kept;
      // root[v] names the vertex that original vertex v has ended up in, at first itself.
      std::vector<uint16_t> root(vertices.size());
      for (std::size_t i = 0; i < vertices.size(); ++i) root[i] = static_cast<uint16_t>(i);
      std::vector<bool> removed(vertices.size(), false);
      for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 w = vertices[i];
        // Only earlier vertices are examined, so the later of two near vertices survives with its
        // own position. The test is made against that position, never against an average.
        for (std::size_t j = 0; j < i; ++j) {
          const Vec3 q = vertices[j];
          if (!removed[j] && w.x - t < q.x && q.x <= w.x + t && w.y - t < q.y && q.y <= w.y + t &&
              w.z - t < q.z && q.z <= w.z + t) {
            removed[j] = true;
            // Redirects whatever had already been merged into j as well as j itself. Root entries
            // thus point straight at a live vertex and no chain has to be followed later.
            for (auto& r : root)
              if (r == j) r = static_cast<uint16_t>(i);
          }
        }
      }
      // Survivors get consecutive numbers in their original order. Entries of removed vertices
      // stay 0 but are not read, since root leads only to survivors.
      std::vector<uint16_t> fresh(vertices.size());
      for (std::size_t v = 0; v < vertices.size(); ++v) {
        if (removed[v]) continue;
        fresh[v] = static_cast<uint16_t>(kept.size());
        kept.push_back(vertices[v]);
      }
      // Faces are renumbered but none is dropped, even when two corners become equal.
      std::vector<Face> expected = faces;
      for (Face& f : expected)
        for (uint16_t* i : {&f.i0, &f.i1, &f.i2}) *i = fresh[root[*i]];

      // The mesh is rebuilt from the raw lists for each tolerance, because welding changes it in
      // place.
      Mesh mesh = mesh_from(vertices, faces);
      weld_vertices(mesh, t);
      EXPECT_TRUE(same_vertices(vertices_of(mesh), kept)) << "set " << set << " t " << t;
      EXPECT_TRUE(same_faces(faces_of(mesh), expected)) << "set " << set << " t " << t;
    }
  }
}

TEST(BezierObject, TeapotLidAndBottomCentresCollapseAndKeepRepeatedIndices) {
  Fixture fx;
  Mesh mesh;
  ASSERT_TRUE(build_bezier_object(mesh, *fx.teaset, fx.selection, 1, weld_tolerances[1], 0));
  // Welding lowers the vertex count but leaves the face count at its unwelded value, so collapsed
  // faces are still in the list.
  EXPECT_LT(mesh.vertex_count, 2592);
  EXPECT_EQ(mesh.face_count, 4096);
  // The teapot is z-up: the lid centre is the highest vertex, the bottom
  // centre the lowest one near the axis.
  const std::vector<Vec3> v = vertices_of(mesh);
  const auto top = std::max_element(v.begin(), v.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; });
  const auto bottom = std::min_element(v.begin(), v.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; });
  // Counts the vertices in a small box around p, p itself included. A result of 1 therefore means
  // that the many coincident pole samples have become one vertex.
  auto copies_near = [&v](Vec3 p) {
    return std::count_if(v.begin(), v.end(), [p](Vec3 q) {
      return std::fabs(q.x - p.x) < 0.0005f && std::fabs(q.y - p.y) < 0.0005f &&
             std::fabs(q.z - p.z) < 0.0005f;
    });
  };
  EXPECT_EQ(copies_near(*top), 1);
  EXPECT_EQ(copies_near(*bottom), 1);

  const auto top_index = static_cast<uint16_t>(top - v.begin());
  const auto bottom_index = static_cast<uint16_t>(bottom - v.begin());
  int repeated_at_top = 0, repeated_at_bottom = 0, repeated_elsewhere = 0;
  for (const Face& f : faces_of(mesh)) {
    const bool repeated = f.i0 == f.i1 || f.i1 == f.i2 || f.i0 == f.i2;
    if (!repeated) continue;
    // If i0 equals either of the others it is the repeated index; otherwise the equal pair must be
    // i1 and i2. For (7, 4, 4) this gives 4.
    const uint16_t twice = f.i0 == f.i1 || f.i0 == f.i2 ? f.i0 : f.i1;
    if (twice == top_index)
      ++repeated_at_top;
    else if (twice == bottom_index)
      ++repeated_at_bottom;
    else
      ++repeated_elsewhere;
  }
  EXPECT_GT(repeated_at_top, 0);
  EXPECT_GT(repeated_at_bottom, 0);
  // Repeated indices may come only from the two poles. One found elsewhere would mean that the
  // weld had also joined neighbouring samples of the ordinary surface.
  EXPECT_EQ(repeated_elsewhere, 0);
}

TEST(BezierObject, PoleVerticesTakeTheNormalOfTheirRealFaces) {
  // The lid centre (top) and bottom centre are poles: half the faces around
  // each are welded to no area. The normals must follow the real faces,
  // pointing out of the pot (up at the lid, down at the bottom), at every
  // weld tolerance.
  for (float t : weld_tolerances) {
    Fixture fx;
    Mesh mesh;
    ASSERT_TRUE(build_bezier_object(mesh, *fx.teaset, fx.selection, 1, t, 0));
    const std::vector<Vec3> v = vertices_of(mesh);
    const auto by_z = [](Vec3 a, Vec3 b) { return a.z < b.z; };
    const auto top = static_cast<uint16_t>(std::max_element(v.begin(), v.end(), by_z) - v.begin());
    const auto bottom = static_cast<uint16_t>(std::min_element(v.begin(), v.end(), by_z) - v.begin());
    // The same checks run for both poles, with outward giving the sign that z should have: +1 at
    // the lid, -1 at the bottom.
    for (const auto& [pole, outward] : {std::pair{top, 1.0f}, std::pair{bottom, -1.0f}}) {
      SCOPED_TRACE(testing::Message() << "t " << t << " pole " << pole);
      int real = 0, without_area = 0;
      for (const Face& f : faces_of(mesh)) {
        // Only faces that touch the pole contribute to its normal. They are then sorted by whether
        // their face normal is exactly zero.
        if (f.i0 != pole && f.i1 != pole && f.i2 != pole) continue;
        const Vec3 n = face_normal_of(mesh.vertex_array.data(), f);
        (n.x == 0 && n.y == 0 && n.z == 0 ? without_area : real) += 1;
      }
      EXPECT_GT(real, 0);
      EXPECT_GE(without_area, real);  // enough to outweigh the real faces if counted
      const Vec3 n = mesh.vertex_normals[pole];
      // Multiplying by outward makes one comparison fit both poles. For a unit normal, 0.99 allows
      // a tilt of about 8 degrees from the axis.
      EXPECT_GT(outward * n.z, 0.99f) << n.x << " " << n.y << " " << n.z;
    }
  }
}

}  // namespace
}  // namespace brandlow
