/*
 * Checks three in-place mesh edits: moving vertices by texture brightness, splitting faces into
 * four, and dropping vertices that no face names. Small hand-worked meshes pin down numbering,
 * limits and signed zeros, while random ones are compared with slow scans written out here. The
 * displacement and subdivision tests start from drawn_mesh, because those edits depend on the
 * normals as last rotated, and subdivision on screen positions too. A subdivision reference has to
 * be taken before the edit runs, since the edit overwrites its mesh.
 */
#include "geometry/mesh_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/vector_ops.h"
#include "geometry_test_meshes.h"

namespace brandlow {
namespace {

using test::faces_of;
using test::mesh_from;
using test::same_faces;
using test::same_vertices;
using test::vertices_of;

// A mesh as last drawn: screen positions equal to the object positions
// (identity rotation) and rotated normals facing the viewer unless given.
Mesh drawn_mesh(const std::vector<Vec3>& vertices, const std::vector<Face>& faces, float normal_z = -1.0f) {
  Mesh mesh = mesh_from(vertices, faces);
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    mesh.screen_vertices[v] = vertices[v];
    // The sign of z decides facing: negative is towards the viewer, so the default of -1 lets a
    // facing-only edit take the whole mesh. The vertex normal set next is independent of it and
    // gives the direction of displacement, +z.
    mesh.rotated_normals[v] = {0, 0, normal_z};
    mesh.vertex_normals[v] = {0, 0, 1};
  }
  return mesh;
}

// A vertex moves along its normal by the sum of its texel's three colour bytes over the divisor:
// grey 0x404040 sums to 3 * 64 = 192 and moves it 192 / 5800, about 0.033. A texel of the excluded
// colour moves nothing, and its fourth byte plays no part in that comparison.
TEST(Displace, TexelsExcludedByColourAndFacingAndTheLastColumn) {
  auto texture = std::make_unique<uint32_t[]>(512 * 512);
  struct Case {
    const char* name;
    uint32_t texel, excluded;
    MapCoords uv;
    // The rows need both +0 and -0 here. They compare equal and differ in the sign bit alone,
    // which is what the facing test goes by.
    float normal_z;
    bool facing_only;
    float expected_dz;
  };
  const float grey = 3.0f * 0x40 / 5800.0f;
  const Case cases[] = {
      {"white excluded", 0x00FFFFFF, 0x00FFFFFF, {3, 4}, -1, false, 0},
      {"white with a fourth byte excluded", 0xFFFFFFFF, 0x00FFFFFF, {3, 4}, -1, false, 0},
      {"white with another fourth byte", 0x5AFFFFFF, 0x00FFFFFF, {3, 4}, -1, false, 0},
      {"black excluded by black", 0x7F000000, 0, {3, 4}, -1, false, 0},
      {"white moves when black is excluded", 0x00FFFFFF, 0, {3, 4}, -1, false, 765.0f / 5800.0f},
      {"grey moves", 0x00404040, 0x00FFFFFF, {3, 4}, -1, false, grey},
      {"column 512 reads column 511", 0x00404040, 0x00FFFFFF, {512, 4}, -1, false, grey},
      {"row 512 reads row 511", 0x00404040, 0x00FFFFFF, {3, 512}, -1, false, grey},
      {"posi skips a vertex facing away", 0x00404040, 0x00FFFFFF, {3, 4}, 0.5f, true, 0},
      {"posi skips +0", 0x00404040, 0x00FFFFFF, {3, 4}, 0.0f, true, 0},
      {"posi takes -0", 0x00404040, 0x00FFFFFF, {3, 4}, -0.0f, true, grey},
      {"whol takes a vertex facing away", 0x00404040, 0x00FFFFFF, {3, 4}, 0.5f, false, grey},
  };
  for (const Case& c : cases) {
    // Refilled for each case, so that no texel of an earlier case survives. In the two clamping
    // rows this white is the excluded colour, so reading a wrong texel would leave vertex 0 in
    // place and fail the check.
    std::fill(texture.get(), texture.get() + 512 * 512, 0x00FFFFFFu);
    // The marked texel sits where a clamped lookup lands. For {512, 4} that is 4 * 512 + 511 =
    // 2559; unclamped it would be 2560, the first texel of row 5. Row 512 unclamped would lie past
    // the end of the texture.
    const int u = std::min<int>(c.uv.u, 511), v = std::min<int>(c.uv.v, 511);
    texture[static_cast<std::size_t>(v * 512 + u)] = c.texel;
    Mesh mesh = drawn_mesh({{0.25f, 0.5f, 0.125f}, {0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}}, c.normal_z);
    mesh.texture_coords[0] = c.uv;
    mesh.texture_coords[1] = mesh.texture_coords[2] = {0, 0};  // white: stay
    displace_mesh(mesh, texture.get(), c.excluded, 5800, c.facing_only);
    EXPECT_FLOAT_EQ(mesh.vertex_array[0].z, 0.125f + c.expected_dz) << c.name;
    // The vertex normal has no x part, so any change in x means the wrong direction was used.
    EXPECT_EQ(mesh.vertex_array[0].x, 0.25f) << c.name;
  }
}

TEST(Displace, ZeroDivisorMovesNothing) {
  // make_unique zero-fills the array, so the vertices read black, which is not excluded here. An
  // unguarded 0 / 0 would give NaN, and that fails the comparison with 0 below.
  auto texture = std::make_unique<uint32_t[]>(512 * 512);
  Mesh mesh = drawn_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  displace_mesh(mesh, texture.get(), 0x00FFFFFF, 0, false);
  for (const Vec3& v : vertices_of(mesh)) EXPECT_EQ(v.z, 0.0f);
}

// Subdivision as a plain scan of the midpoint table, for comparison.
struct Subdivided {
  // The mesh's own screen positions come first, then the midpoints in the order they were first
  // needed, so an index into this vector is also the vertex number.
  std::vector<Vec3> screen;
  std::vector<Face> faces;
};
Subdivided reference_subdivide(const Mesh& mesh, const float area[4], bool facing_only) {
  Subdivided out;
  out.screen.assign(mesh.screen_vertices.data(), mesh.screen_vertices.data() + mesh.vertex_count);
  struct Entry {
    uint16_t first, second, midpoint;
  };
  std::vector<Entry> table;
  auto qualifies = [&](uint16_t v) {
    const Vec3 p = mesh.screen_vertices[v];
    // True when the point lies between the two corners, whichever comes first: the lower bound
    // counts as inside, the upper does not. With x bounds 20 and -5, x = 0 gives false != true and
    // is inside. Equal bounds hold no point.
    return (p.x >= area[0]) != (p.x >= area[2]) && (p.y >= area[1]) != (p.y >= area[3]) &&
           (!facing_only || std::signbit(mesh.rotated_normals[v].z));
  };
  auto midpoint = [&](uint16_t p, uint16_t q) {
    // An edge matches in either direction, so two faces that run along it in opposite senses get
    // the same midpoint.
    for (const Entry& e : table)
      if ((e.first == p && e.second == q) || (e.first == q && e.second == p)) return e.midpoint;
    // Copies, not references: the push_back that follows may move the vector's storage.
    const Vec3 a = out.screen[p], b = out.screen[q];
    out.screen.push_back({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2});
    table.push_back({p, q, static_cast<uint16_t>(out.screen.size() - 1)});
    return table.back().midpoint;
  };
  for (const Face& f : faces_of(mesh)) {
    // One qualifying corner is enough to split the whole face. A face with none is copied as it
    // stands, even if a neighbour puts a midpoint on one of its edges.
    if (!qualifies(f.i0) && !qualifies(f.i1) && !qualifies(f.i2)) {
      out.faces.push_back(f);
      continue;
    }
    // The order of these calls sets the numbers of new vertices, so it has to be the order the
    // tested code uses: first edge, second edge, then the one from corner 0 to corner 2.
    const uint16_t ab = midpoint(f.i0, f.i1), bc = midpoint(f.i1, f.i2), ca = midpoint(f.i0, f.i2);
    // Three corner faces and the middle one, each running the same way round as f: {ca, i0, ab},
    // for example, is i0, ab, ca started one corner later.
    out.faces.insert(out.faces.end(), {{ca, f.i0, ab}, {bc, ab, f.i1}, {ca, ab, bc}, {bc, f.i2, ca}});
  }
  return out;
}

TEST(Subdivide, SharedEdgeGetsOneMidpointAndFacesKeepTheirWinding) {
  // Two faces on the edge 1-2; a third face beyond vertex 3 stays whole.
  Mesh mesh = drawn_mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {30, 30, 0}},
                         {{0, 1, 2}, {2, 1, 3}, {3, 1, 4}});
  const float area[4] = {-1, -1, 5, 12};  // holds vertices 0 and 2 only
  uint16_t merged_vertices = 0, merged_faces = 0;
  ASSERT_TRUE(subdivide_faces(mesh, Mat3{}, area, false, merged_vertices, merged_faces));
  // Face 0: midpoints 5 (0-1), 6 (1-2), 7 (0-2). Face 1 reuses 6 for 2-1 and
  // adds 8 (1-3), 9 (2-3).
  EXPECT_EQ(mesh.vertex_count, 10);
  // Each split face is replaced on the spot by its four parts, so the order of the input faces
  // survives: entries 0 to 3 come from face 0, 4 to 7 from face 1, and 8 is the untouched face.
  const std::vector<Face> expected = {{7, 0, 5}, {6, 5, 1}, {7, 5, 6}, {6, 2, 7}, {9, 2, 6},
                                      {8, 6, 1}, {9, 6, 8}, {8, 3, 9}, {3, 1, 4}};
  EXPECT_TRUE(same_faces(faces_of(mesh), expected));
  const Vec3 shared = mesh.vertex_array[6];
  EXPECT_EQ(shared.x, 5.0f);
  EXPECT_EQ(shared.y, 5.0f);
  // The face beyond keeps its corners: the midpoint 8 on its edge 3-1 is not one of them.
  const Face kept = mesh.face_array[8];
  EXPECT_TRUE(kept.i0 == 3 && kept.i1 == 1 && kept.i2 == 4);
  // Derived arrays are sized for the new counts.
  EXPECT_GE(mesh.texture_coords.bytes(), 4u * 10);
  // Room for three edges per face, each of two 16-bit indices: 12 bytes a face.
  EXPECT_GE(mesh.edge_list.bytes(), 12u * 9);
}

TEST(Subdivide, FacingOnlySkipsCornersThatFaceAway) {
  struct Case {
    float normal_z;
    bool facing_only;
    int expected_faces;
  };
  const Case cases[] = {{0.5f, true, 1}, {0.0f, true, 1}, {-0.0f, true, 4}, {0.5f, false, 4}};
  for (const Case& c : cases) {
    Mesh mesh = drawn_mesh({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}}, c.normal_z);
    // All three vertices lie inside this area, so the normal and the flag alone decide between one
    // face and four.
    const float area[4] = {20, 20, -5, -5};  // corners in either order
    uint16_t mv = 0, mf = 0;
    ASSERT_TRUE(subdivide_faces(mesh, Mat3{}, area, c.facing_only, mv, mf));
    EXPECT_EQ(mesh.face_count, c.expected_faces) << c.normal_z << " " << c.facing_only;
  }
}

TEST(Subdivide, MapsBackThroughTheInverseRotationAndClearsTheMerge) {
  // A quarter turn about z: screen (x, y) came from object (y, -x).
  Mat3 turn;
  turn.m[0] = 0;
  turn.m[1] = 1;
  turn.m[3] = -1;
  turn.m[4] = 0;
  std::vector<Vec3> object = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
  Mesh mesh = drawn_mesh(object, {{0, 1, 2}});
  // Replaces the unrotated screen positions that drawn_mesh copied, so that screen and object
  // space really differ. Midpoints are found on the screen: between vertices 0 and 1 that is (0,
  // 2), which maps back to object (2, 0), the expected vertex 3.
  transform_points(object.data(), mesh.screen_vertices.data(), 3, turn);
  const float area[4] = {-100, -100, 100, 100};
  // Start above zero, so that the checks below can see them being cleared.
  uint16_t merged_vertices = 2, merged_faces = 1;
  ASSERT_TRUE(subdivide_faces(mesh, turn, area, false, merged_vertices, merged_faces));
  EXPECT_EQ(merged_vertices, 0);
  EXPECT_EQ(merged_faces, 0);
  ASSERT_EQ(mesh.vertex_count, 6);
  const Vec3 expected[6] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  for (int v = 0; v < 6; ++v) {
    EXPECT_NEAR(mesh.vertex_array[v].x, expected[v].x, 1e-5f) << v;
    EXPECT_NEAR(mesh.vertex_array[v].y, expected[v].y, 1e-5f) << v;
  }
}

TEST(Subdivide, RefusesMeshesAboveTheLimit) {
  struct Case {
    int vertices, faces;
    bool done;
  };
  // The limit is 16000 for vertices and for faces separately. Even if 16000 faces shared no edge,
  // 48000 midpoints would bring the vertices to 64000, which 16-bit indices still reach.
  const Case cases[] = {{16001, 3, false}, {3, 16001, false}, {16000, 16000, true}};
  for (const Case& c : cases) {
    std::vector<Vec3> vertices(static_cast<std::size_t>(c.vertices), Vec3{1, 1, 0});
    // The faces are all the same and qualify, so the accepted case splits each one, 4 * 16000 =
    // 64000, while adding midpoints for just three edges.
    std::vector<Face> faces(static_cast<std::size_t>(c.faces), Face{0, 1, 2});
    Mesh mesh = drawn_mesh(vertices, faces);
    const float area[4] = {0, 0, 2, 2};
    uint16_t mv = 5, mf = 5;
    EXPECT_EQ(subdivide_faces(mesh, Mat3{}, area, false, mv, mf), c.done);
    if (!c.done) {
      EXPECT_EQ(mesh.vertex_count, c.vertices);
      EXPECT_EQ(mesh.face_count, c.faces);
      // A refusal leaves the merge counts alone as well as the mesh.
      EXPECT_EQ(mv, 5);
    } else {
      EXPECT_EQ(mesh.face_count, 64000);
    }
  }
}

TEST(Subdivide, MidpointTableMatchesThePlainScanOnRandomMeshes) {
  std::mt19937 random(99);
  for (int round = 0; round < 8; ++round) {
    const int n = 30 + 40 * round;
    std::uniform_real_distribution<float> coordinate(0, 100);
    std::uniform_int_distribution<int> corner(0, n - 1);
    std::vector<Vec3> vertices;
    for (int v = 0; v < n; ++v)
      vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
    std::vector<Face> faces;
    // Corners are drawn independently, so a face may name a vertex twice. The scan then gives the
    // edge from a vertex to itself a midpoint of its own.
    for (int f = 0; f < 2 * n; ++f)
      faces.push_back({static_cast<uint16_t>(corner(random)), static_cast<uint16_t>(corner(random)),
                       static_cast<uint16_t>(corner(random))});
    Mesh mesh = drawn_mesh(vertices, faces);
    // Every third vertex faces away, so the facing-only rounds, the odd ones, have corners to
    // reject.
    for (int v = 0; v < n; ++v) mesh.rotated_normals[v].z = v % 3 == 0 ? 0.5f : -0.5f;
    const float area[4] = {coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
    const bool facing_only = round % 2 == 1;
    const Subdivided expected = reference_subdivide(mesh, area, facing_only);
    uint16_t mv = 0, mf = 0;
    ASSERT_TRUE(subdivide_faces(mesh, Mat3{}, area, facing_only, mv, mf));
    EXPECT_TRUE(same_faces(faces_of(mesh), expected.faces)) << round;
    // Screen midpoints can stand in for object positions here because the rotation is the
    // identity.
    EXPECT_TRUE(same_vertices(vertices_of(mesh), expected.screen)) << round;
  }
}

TEST(RemoveUnused, FullyUsedMeshIsUnchangedOthersMatchThePlainScan) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  for (int round = 0; round < 6; ++round) {
    const int n = 20 + 30 * round;
    std::vector<Vec3> vertices;
    for (int v = 0; v < n; ++v)
      vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
    std::vector<Face> faces;
    if (round == 0) {
      // With n = 20 these faces cover vertices 0 to 17, and the face added after the loop names 18
      // and 19, so none is unused.
      for (int v = 0; v + 2 < n; v += 3)
        faces.push_back(
            {static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2)});
      faces.push_back({static_cast<uint16_t>(n - 2), static_cast<uint16_t>(n - 1), 0});
    } else {
      std::uniform_int_distribution<int> corner(0, n - 1);
      // n is 2 more than a multiple of 3 in these rounds, so the faces have n - 2 corners in all
      // and at least two vertices stay unused.
      for (int f = 0; f < n / 3; ++f)
        faces.push_back({static_cast<uint16_t>(corner(random)), static_cast<uint16_t>(corner(random)),
                         static_cast<uint16_t>(corner(random))});
    }
    // The plain scan: keep each vertex some face names, in order; renumber.
    std::vector<Vec3> kept;
    std::vector<Face> renumbered = faces;
    for (int v = 0; v < n; ++v) {
      bool used = false;
      for (const Face& f : faces) used |= f.i0 == v || f.i1 == v || f.i2 == v;
      if (!used) continue;
      // An unused vertex takes no number, so those after it move down and keep their order.
      const auto k = static_cast<uint16_t>(kept.size());
      for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f].i0 == v) renumbered[f].i0 = k;
        if (faces[f].i1 == v) renumbered[f].i1 = k;
        if (faces[f].i2 == v) renumbered[f].i2 = k;
      }
      kept.push_back(vertices[static_cast<std::size_t>(v)]);
    }
    Mesh mesh = mesh_from(vertices, faces);
    EXPECT_EQ(remove_unused_vertices(mesh), kept.size());
    EXPECT_EQ(mesh.vertex_count, kept.size());
    EXPECT_TRUE(same_vertices(vertices_of(mesh), kept)) << round;
    EXPECT_TRUE(same_faces(faces_of(mesh), renumbered)) << round;
    if (round == 0) {
      EXPECT_TRUE(same_vertices(vertices_of(mesh), vertices));
      EXPECT_TRUE(same_faces(faces_of(mesh), faces));
    }
  }
}

TEST(RemoveUnused, MergedCountFollowsTheMergedVerticesThatStay) {
  // Vertices 4..7 are merged; 1 (main) and 5, 7 (merged) are unused.
  std::vector<Vec3> vertices(8);
  for (int v = 0; v < 8; ++v) vertices[static_cast<std::size_t>(v)] = {static_cast<float>(v), 0, 0};
  Mesh mesh = mesh_from(vertices, {{0, 2, 3}, {4, 6, 0}});
  uint16_t merged = 4;
  // Vertices 0, 2, 3, 4 and 6 stay and become 0 to 4. Of the four merged ones, 4 and 6 remain, so
  // the count drops to 2.
  EXPECT_EQ(remove_unused_vertices(mesh, merged), 5);
  EXPECT_EQ(merged, 2);
  EXPECT_EQ(mesh.vertex_array[3].x, 4.0f);  // the merged vertices are still the last two
  EXPECT_EQ(mesh.vertex_array[4].x, 6.0f);
  // Old vertex 6 is now number 4.
  EXPECT_EQ(mesh.face_array[1].i1, 4);
}

}  // namespace
}  // namespace brandlow
