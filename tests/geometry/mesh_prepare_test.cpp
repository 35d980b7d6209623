/*
 * Checks how a mesh gets its storage and how normals, texture coordinates and edges are derived
 * from its vertices and faces. The steps are tested singly on small meshes with known answers,
 * then together through prepare_mesh, which also fits the vertices into the cube from -1 to 1.
 * Face normals must be computed before vertex normals, which are built from them. Meshes with
 * unused vertices, faces without area or no faces at all must still give defined values.
 */
#include "geometry/mesh_prepare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/estimates.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::mesh_from;

void expect_near_vec(const Vec3& actual, const Vec3& expected) {
  // Expected components in these tests are at most 1 in size, so a relative error can serve as an
  // absolute tolerance.
  const float tolerance = 2 * estimate_relative_error;
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MeshStorage, SizesFollowCountsAndKeepGeometryKeepsPositions) {
  Mesh mesh;
  mesh.vertex_count = 10;
  mesh.face_count = 7;
  ASSERT_TRUE(allocate_mesh(mesh, AllocateMode::full));
  struct Case { std::size_t actual, expected; };
  // Sizes are in bytes, element size times count plus a fixed reserve: ten vertices of 12 bytes
  // give 120 + 20 = 140. The face and edge arrays carry a much larger reserve than the others.
  const Case sizes[] = {{mesh.vertex_array.bytes(), 12 * 10 + 20},   {mesh.face_array.bytes(), 6 * 7 + 65536},
                        {mesh.edge_list.bytes(), 12 * 7 + 65536},    {mesh.face_normals.bytes(), 12 * 7 + 20},
                        {mesh.vertex_normals.bytes(), 12 * 10 + 20}, {mesh.rotated_normals.bytes(), 12 * 10 + 20},
                        {mesh.screen_vertices.bytes(), 12 * 10 + 20}, {mesh.texture_coords.bytes(), 4 * 10 + 20}};
  for (const Case& c : sizes) EXPECT_EQ(c.actual, c.expected);

  mesh.vertex_array[3] = {1, 2, 3};
  const Vec3* positions = mesh.vertex_array.data();
  // The vertex buffer must stay where it is although the count has doubled, while the derived
  // arrays are sized anew: 12 * 20 + 20 = 260 bytes for the screen vertices.
  mesh.vertex_count = 20;
  ASSERT_TRUE(allocate_mesh(mesh, AllocateMode::keep_geometry));
  EXPECT_EQ(mesh.vertex_array.data(), positions);
  EXPECT_EQ(mesh.vertex_array[3].y, 2);
  EXPECT_EQ(mesh.screen_vertices.bytes(), 12u * 20 + 20);

  // This mode releases derived arrays and leaves the geometry, which takes a second call in full
  // mode to free.
  free_mesh(mesh, AllocateMode::keep_geometry);
  EXPECT_TRUE(mesh.edge_list.empty());
  EXPECT_FALSE(mesh.vertex_array.empty());
  free_mesh(mesh, AllocateMode::full);
  EXPECT_TRUE(mesh.vertex_array.empty());
  EXPECT_TRUE(mesh.face_array.empty());
}

TEST(MeshStorage, FaceRangeAndOffsetKeepSixteenBitIndices) {
  Face faces[3] = {{0, 1, 2}, {3, 4, 65535}, {7, 8, 9}};
  // The largest index, 2, must be below the vertex count, so 3 passes and 2 does not.
  EXPECT_TRUE(face_in_range(faces[0], 3));
  EXPECT_FALSE(face_in_range(faces[0], 2));
  EXPECT_FALSE(faces_in_range(faces, 2, 65535));
  // Indices wrap at 16 bits: 65535 + 2 = 65537 becomes 1.
  offset_faces(faces, 2, 2);
  const Face expected[3] = {{2, 3, 4}, {5, 6, 1}, {7, 8, 9}};  // the third face is past the count
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(faces[j].i0, expected[j].i0);
    EXPECT_EQ(faces[j].i1, expected[j].i1);
    EXPECT_EQ(faces[j].i2, expected[j].i2);
  }
  // The largest index in the first two faces is now 6. The third face, with 9, would fail but is
  // past the count.
  EXPECT_TRUE(faces_in_range(faces, 2, 7));
}

TEST(MeshNormals, FaceNormalFollowsWindingAndDegenerateCasesAreDefined) {
  // Faces: counter-clockwise in x-y, its reverse, a collinear one, a repeat.
  Mesh mesh = mesh_from({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {5, 5, 5}},
                        {{0, 1, 2}, {0, 2, 1}, {0, 1, 3}, {1, 1, 2}});
  compute_face_normals(mesh);
  expect_near_vec(mesh.face_normals[0], {0, 0, 1});
  expect_near_vec(mesh.face_normals[1], {0, 0, -1});
  expect_near_vec(mesh.face_normals[2], degenerate_normal);
  expect_near_vec(mesh.face_normals[3], degenerate_normal);
  compute_vertex_normals(mesh);
  expect_near_vec(mesh.vertex_normals[4], degenerate_normal);  // used by no face
}

TEST(MeshNormals, FacesWithoutAreaContributeNothing) {
  // Vertex 0 carries one real face (normal +x) and, as many times as one
  // likes, faces of no area: a repeated index, a collinear face and one whose
  // corners 0 and 4 coincide. Vertices 3 and 4 are used only by such faces.
  Mesh mesh = mesh_from({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}},
                        {{0, 0, 3}, {0, 1, 2}, {0, 3, 5}, {0, 4, 1}, {3, 3, 3}, {4, 0, 4}});
  compute_face_normals(mesh);
  // The edges run along +y and then from y to z, and their cross product points along +x.
  expect_near_vec(mesh.face_normals[1], {1, 0, 0});
  for (int j : {0, 2, 3, 4, 5}) expect_near_vec(mesh.face_normals[j], degenerate_normal);
  compute_vertex_normals(mesh);
  struct Case {
    int vertex;
    Vec3 normal;
  };
  // Counting the stand-in (0, 0, -1) of the four faces without area at
  // vertex 0 would give (1, 0, -4) normalised.
  const Case cases[] = {{0, {1, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 0, 0}},
                        {3, degenerate_normal}, {4, degenerate_normal}, {5, degenerate_normal}};
  for (const Case& c : cases) {
    // The comparisons happen inside a helper, so a failure would not otherwise say which vertex it
    // concerns.
    SCOPED_TRACE(c.vertex);
    expect_near_vec(mesh.vertex_normals[c.vertex], c.normal);
  }
}

TEST(MeshTextureCoords, MappingsByButtonValue) {
  struct Case {
    Vec3 p;
    TextureMapping mapping;
    uint16_t u, v;
  };
  // Plane rows follow 256 * p + 256, rounded and held within 0 to 511: 0.5 gives 384 and -0.25
  // gives 192. plane_xz takes u from y and v from z, plane_yz the reverse. NaN ends up at 0. In
  // the sphere rows a quarter turn from +z towards +x adds 64 to u and a half turn adds 128.
  const Case cases[] = {
      {{0.5f, -0.25f, 0.75f}, TextureMapping::plane_xy, 384, 192},
      {{0.5f, -0.25f, 0.75f}, TextureMapping::plane_xz, 192, 448},
      {{0.5f, -0.25f, 0.75f}, TextureMapping::plane_yz, 448, 192},  // p.xz swapped
      {{-0.9f, -0.25f, 0.75f}, TextureMapping::plane_yz, 448, 192},  // x unused
      {{1, 1, 1}, TextureMapping::plane_xy, 511, 511},               // 512 clamped
      {{-1, -1, -1}, TextureMapping::plane_xy, 0, 0},
      {{NAN, INFINITY, 0}, TextureMapping::plane_xy, 0, 511},
      {{1.0f / 512, 0, 0}, TextureMapping::plane_xy, 256, 256},      // 256.5 ties to even
      {{3.0f / 512, 0, 0}, TextureMapping::plane_xy, 258, 256},      // 257.5 ties to even
      {{0, 0, 1}, TextureMapping::sphere, 256, 256},
      {{1, 0, 0}, TextureMapping::sphere, 320, 256},
      {{0, 1, 0}, TextureMapping::sphere, 256, 320},  // atan2(y, |p|) is at most pi/4
      {{0, -1, 0}, TextureMapping::sphere, 256, 192},
      {{0, 0, -1}, TextureMapping::sphere, 384, 256},
  };
  for (const Case& c : cases) {
    const MapCoords t = texture_coords_of(c.p, static_cast<uint8_t>(c.mapping));
    EXPECT_EQ(t.u, c.u) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_EQ(t.v, c.v) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
}

TEST(MeshEdges, SharedEdgeListedOnceInFirstFaceDirection) {
  const Face faces[] = {{0, 1, 2}, {2, 1, 3}, {3, 1, 2}};
  // Three edges per face is the most there can be, so nine entries hold any result. The second
  // face adds two new edges, and the third, made of known edges in reverse, adds none.
  Edge list[9];
  ASSERT_EQ(build_edge_list(faces, 3, list), 5u);
  const Edge expected[] = {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 2}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(list[k].first, expected[k].first) << k;
    EXPECT_EQ(list[k].second, expected[k].second) << k;
  }
}

TEST(MeshPrepare, FitsIntoUnitCubeAndDerivesEverything) {
  Mesh mesh = mesh_from({{10, 10, 10}, {14, 10, 10}, {10, 12, 10}, {10, 10, 11}},
                        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
  prepare_mesh(mesh, static_cast<uint8_t>(TextureMapping::plane_xy));
  // The longest side, 4 along x, sets one scale for all axes, 2 / 4 = 0.5, and the centre (12, 11,
  // 10.5) moves to the origin. Vertex 0 is thus (-2, -1, -0.5) * 0.5.
  expect_near_vec(mesh.vertex_array[0], {-1, -0.5f, -0.25f});
  expect_near_vec(mesh.vertex_array[1], {1, -0.5f, -0.25f});
  // A closed tetrahedron: four faces with three edges, each edge shared by two faces.
  EXPECT_EQ(mesh.edge_count, 6u);
  EXPECT_EQ(mesh.texture_coords[1].u, 511);
  expect_near_vec(mesh.face_normals[0], {0, 0, -1});
  for (int v = 0; v < 4; ++v) {
    const Vec3 n = mesh.vertex_normals[v];
    // Squaring a length roughly doubles its relative error, hence twice the tolerance used for
    // single components.
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1, 4 * estimate_relative_error);
  }
}

TEST(MeshPrepare, TooSmallMeshesStayFinite) {
  // With no vertex or just one there is no extent to divide by when scaling. For zero vertices the
  // inner loop checks nothing, and the test is that the call returns with an empty edge list.
  for (uint16_t vertices : {0, 1}) {
    Mesh mesh = mesh_from(std::vector<Vec3>(vertices, Vec3{3, 3, 3}), {});
    prepare_mesh(mesh, static_cast<uint8_t>(TextureMapping::sphere));
    EXPECT_EQ(mesh.edge_count, 0u);
    for (int v = 0; v < vertices; ++v) {
      EXPECT_TRUE(std::isfinite(mesh.vertex_array[v].x));
      expect_near_vec(mesh.vertex_normals[v], degenerate_normal);
    }
  }
}

}  // namespace
}  // namespace brandlow
