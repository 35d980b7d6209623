/*
 * Checks the reader and writer of binary 3DS files on byte arrays built in memory from nested
 * chunks. The reader works in two passes, count_3ds to size the arrays and load_3ds to fill them,
 * and the tests hold both passes to the same counts or the same refusal. Good files show how
 * chunks are walked and meshes joined; bad ones are mostly made by changing a few bytes of a good
 * file. The writer is checked field by field at fixed offsets, then through the reader.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chunk_builder.h"
#include "io/file_3ds.h"

namespace brandlow {
namespace {

using test::Bytes;
using test::chunk;
using test::file_3ds;
using test::mesh_object;

struct Loaded {
  MeshCounts counts;
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

// Runs both passes and expects them to agree, for refused files as well, so a test needs to look
// only at the counts of the first pass.
Loaded load(const Bytes& file) {
  Loaded out;
  out.counts = count_3ds(file.data(), file.size());
  // The room past the last vertex takes the end mark that load_3ds writes behind the vertices.
  out.vertices.resize(out.counts.vertices + 2);
  out.faces.resize(out.counts.faces + 1);
  const MeshCounts loaded = load_3ds(file.data(), file.size(), out.vertices.data(), out.faces.data());
  EXPECT_EQ(loaded.vertices, out.counts.vertices);
  EXPECT_EQ(loaded.faces, out.counts.faces);
  return out;
}

TEST(Reader3ds, ReadsOneMeshPastOtherChunks) {
  // The reader has no use for the first chunk and must step over it by its length to reach the
  // mesh.
  const Bytes file = file_3ds({chunk(0xAFFF, {Bytes(10, 1)}),
                               mesh_object("Box", test::triangle_vertices, test::triangle_faces)});
  const Loaded got = load(file);
  ASSERT_EQ(got.counts.vertices, 3);
  ASSERT_EQ(got.counts.faces, 1);
  EXPECT_EQ(got.vertices[2].z, -9);
  EXPECT_EQ(got.faces[0].i2, 2);
  uint32_t end_mark;
  std::memcpy(&end_mark, &got.vertices[3], 4);
  EXPECT_EQ(end_mark, 0xFFFFFFFFu);
}

TEST(Reader3ds, SeveralMeshesAreConcatenatedAndIndexedOnward) {
  const Bytes file = file_3ds({mesh_object("a", test::triangle_vertices, test::triangle_faces),
                               mesh_object("b", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}, {3, 2, 1}})});
  const Loaded got = load(file);
  ASSERT_EQ(got.counts.vertices, 7);
  ASSERT_EQ(got.counts.faces, 3);
  EXPECT_EQ(got.vertices[6].z, 1);
  // The second mesh's indices are raised by the 3 vertices before it: {0, 1, 2} becomes {3, 4, 5}
  // and {3, 2, 1} becomes {6, 5, 4}.
  EXPECT_EQ(got.faces[1].i0, 3);
  EXPECT_EQ(got.faces[2].i0, 6);
  EXPECT_EQ(got.faces[2].i2, 4);
}

TEST(Reader3ds, FaceListSubChunksAndNextObjectAreWalkedInFileOrder) {
  // This chunk lies inside the face list, behind the face records, so the walk has to get past it
  // to find the second object.
  const Bytes smoothing = chunk(0x4150, {Bytes(4, 0)});
  const Bytes first = chunk(0x4000, {test::name("a"), chunk(0x4100, {test::vertex_list(test::triangle_vertices),
                                                                    test::face_list(test::triangle_faces, {smoothing})})});
  const Bytes file = file_3ds({first, mesh_object("b", test::triangle_vertices, test::triangle_faces)});
  EXPECT_EQ(load(file).counts.faces, 2);
}

TEST(Reader3ds, ObjectWithoutTriangleMeshHidesTheMeshesBehindIt) {
  // The order decides: a lamp in front stops the walk before the mesh and the file counts as
  // having none, while a lamp behind the mesh does no harm.
  const Bytes light = chunk(0x4000, {test::name("lamp"), chunk(0x4600, {Bytes(12, 0)})});
  const Bytes behind = file_3ds({light, mesh_object("b", test::triangle_vertices, test::triangle_faces)});
  EXPECT_TRUE(load(behind).counts.refused());
  const Bytes before = file_3ds({mesh_object("b", test::triangle_vertices, test::triangle_faces), light});
  EXPECT_EQ(load(before).counts.vertices, 3);
}

TEST(Reader3ds, BadFilesAreRefusedAndNothingIsWritten) {
  const Bytes good = file_3ds({mesh_object("a", test::triangle_vertices, test::triangle_faces)});
  // Each case starts from a fresh copy of the good file, so the change made to it is its only
  // fault.
  auto with = [&](const std::function<void(Bytes&)>& change) {
    Bytes b = good;
    change(b);
    return b;
  };
  auto set32 = [](Bytes& b, std::size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  // Offsets in `good`: main 0, version chunk 6 (10 bytes), mesh data 16,
  // object 22, name 28, triangle mesh 30, vertex list 36 (count at 42),
  // face list 80 (count at 86), 96 bytes in all.
  ASSERT_EQ(good.size(), 96u);
  ASSERT_EQ(good[42], 3);
  ASSERT_EQ(good[86], 1);
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  constexpr const char* damaged = "a damaged 3DS file: its main chunk is not the whole file";
  // Five vertices need 5 * 12 = 60 bytes, but only 96 - 44 = 52 follow the count; two faces need
  // 16 bytes, but only 96 - 88 = 8 follow. In the case without a NUL, the chunk length 9 covers
  // the 6 header bytes and "abc", so the name runs to the chunk's end.
  const std::vector<Case> cases = {
      {"empty", {}, damaged},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 5), damaged},
      {"not a main chunk", with([](Bytes& b) { b[0] = 0x4E; }), damaged},
      {"truncated", Bytes(good.begin(), good.end() - 1), damaged},
      {"main length above the file",
       with([&](Bytes& b) { set32(b, 2, static_cast<uint32_t>(b.size() + 1)); }), damaged},
      {"main length below the file", with([&](Bytes& b) { b.push_back(0); }), damaged},
      {"chunk length below 6", with([&](Bytes& b) { set32(b, 8, 3); }), no_face_reason},
      {"vertex count past the end", with([](Bytes& b) { b[42] = 200; }), no_face_reason},
      // Counts below the bytes left whose records are not: the bound is the
      // records' size against what is left of the file.
      {"vertex records past the end", with([](Bytes& b) { b[42] = 5; }), no_face_reason},
      {"face records past the end", with([](Bytes& b) { b[86] = 2; }), no_face_reason},
      {"face index past the vertices", file_3ds({mesh_object("a", test::triangle_vertices, {{0, 1, 3}})}),
       bad_index_reason},
      {"no vertex", file_3ds({mesh_object("a", {}, {{0, 0, 0}})}), no_face_reason},
      {"no face", file_3ds({mesh_object("a", test::triangle_vertices, {})}), no_face_reason},
      {"name without its NUL", chunk(0x4D4D, {chunk(0x3D3D, {Bytes{0x00, 0x40, 9, 0, 0, 0, 'a', 'b', 'c'}})}),
       no_face_reason},
      {"a NaN coordinate",
       file_3ds({mesh_object("a", {{1, 2, 3}, {4, NAN, 6}, {7, 8, -9}}, test::triangle_faces)}),
       not_finite_reason},
      {"an infinite coordinate in the second mesh",
       file_3ds({mesh_object("a", test::triangle_vertices, test::triangle_faces),
                 mesh_object("b", {{0, 0, 0}, {1, 0, 0}, {0, 0, -INFINITY}}, test::triangle_faces)}),
       not_finite_reason},
  };
  for (const Case& c : cases) {
    const MeshCounts counted = count_3ds(c.file.data(), c.file.size());
    EXPECT_TRUE(counted.refused()) << c.what;
    EXPECT_STREQ(counted.refusal, c.reason) << c.what;
    // The fill values reveal a write, and 300 elements hold even the largest count in the table,
    // 200.
    std::vector<Vec3> vertices(300, Vec3{5, 5, 5});
    std::vector<Face> faces(300, Face{9, 9, 9});
    const MeshCounts loaded = load_3ds(c.file.data(), c.file.size(), vertices.data(), faces.data());
    EXPECT_TRUE(loaded.refused()) << c.what;
    EXPECT_STREQ(loaded.refusal, c.reason) << c.what;
    // The first element is enough even when the fault lies in the second mesh: a loader that
    // copied the good first mesh before checking the rest would have overwritten it.
    EXPECT_EQ(vertices[0].x, 5) << c.what;
    EXPECT_EQ(faces[0].i0, 9) << c.what;
  }
}

TEST(Reader3ds, OneVertexIsAnObject) {
  // One vertex is the least accepted, and faces that use it three times are counted like others.
  const Bytes one = file_3ds({mesh_object("a", {{1, 2, 3}}, {{0, 0, 0}, {0, 0, 0}})});
  const MeshCounts counts = count_3ds(one.data(), one.size());
  EXPECT_EQ(counts.vertices, 1);
  EXPECT_EQ(counts.faces, 2);
}

TEST(Reader3ds, TotalsOverTheLimitAreRefused) {
  // Two meshes of 40000 vertices each: each fits, the total does not.
  std::vector<Vec3> many(40000);
  // The total of 80000 would wrap to 14464 in 16 bits and look acceptable, so the sum itself has
  // to be checked.
  const Bytes over = file_3ds({mesh_object("a", many, test::triangle_faces), mesh_object("b", many, test::triangle_faces)});
  EXPECT_TRUE(count_3ds(over.data(), over.size()).refused());
  EXPECT_STREQ(count_3ds(over.data(), over.size()).refusal, too_many_reason);
  const Bytes under = file_3ds({mesh_object("a", many, test::triangle_faces)});
  EXPECT_EQ(count_3ds(under.data(), under.size()).vertices, 40000);
}

TEST(Reader3ds, LargestFiniteCoordinatesAreRead) {
  const std::vector<Vec3> far = {{FLT_MAX, -FLT_MAX, 0}, {-FLT_MAX, FLT_MAX, FLT_MIN}, {1e-45f, 0, -0.0f}};
  const Loaded got = load(file_3ds({mesh_object("a", far, test::triangle_faces)}));
  ASSERT_EQ(got.counts.vertices, 3);
  // Compares bits, because == would not tell -0.0f from 0.0f.
  EXPECT_EQ(std::memcmp(got.vertices.data(), far.data(), 3 * sizeof(Vec3)), 0);
}

TEST(Writer3ds, ExactLayoutAndReadBack) {
  const Vec3 vertices[2] = {{1.5f, -2, 3}, {4, 5, 6}};
  const Face faces[1] = {{0, 1, 1}};
  const Bytes file = build_3ds(vertices, 2, faces, 1);
  // The 41 fixed bytes are six chunk headers of 6, the single NUL of an empty name, and two 2-byte
  // counts. Here the length is 41 + 24 + 8 = 73.
  const uint32_t length = 41 + 12 * 2 + 8 * 1;
  ASSERT_EQ(file.size(), length);
  struct Field {
    std::size_t offset, size;
    uint32_t value;
  };
  // A chunk's length includes its own header, and each enclosing chunk runs to the end of the
  // file, hence length - 6, - 12 and - 19. 0x3FC00000 is the bit pattern of 1.5f, the first
  // coordinate.
  const Field fields[] = {{0, 2, 0x4D4D},      {2, 4, length},       {6, 2, 0x3D3D},  {8, 4, length - 6},
                          {12, 2, 0x4000},     {14, 4, length - 12}, {18, 1, 0},      {19, 2, 0x4100},
                          {21, 4, length - 19}, {25, 2, 0x4110},     {27, 4, 8 + 24}, {31, 2, 2},
                          {33, 4, 0x3FC00000}, {57, 2, 0x4120},      {59, 4, 8 + 8},  {63, 2, 1},
                          {65, 2, 0},          {67, 2, 1},           {69, 2, 1},      {71, 2, 0}};
  for (const Field& f : fields) {
    // Cleared first, because fields of 1 or 2 bytes fill only the low part of the value.
    uint32_t value = 0;
    std::memcpy(&value, file.data() + f.offset, f.size);
    EXPECT_EQ(value, f.value) << "offset " << f.offset;
  }
  const Loaded got = load(file);
  ASSERT_EQ(got.counts.vertices, 2);
  EXPECT_EQ(got.vertices[0].x, 1.5f);
  EXPECT_EQ(got.vertices[1].z, 6);
  EXPECT_EQ(got.faces[0].i2, 1);
}

}  // namespace
}  // namespace brandlow
