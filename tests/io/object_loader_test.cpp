/*
 * Tests how mesh files are recognised, read, loaded into a mesh, merged with the current object or
 * put in its place, and written out again. Most inputs are built in memory by grid_3ds or
 * build_asc and wrapped by object_of; the tests on disk work in a temporary folder. Loading and
 * importing report success or a reason, and a refusal must leave the mesh, and for an import the
 * kept file, as they were. The last test loads the sample files and checks counts, closed surfaces
 * and, for convex shapes, the winding.
 */
#include "io/object_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chunk_builder.h"
#include "geometry/mesh_prepare.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"

namespace brandlow {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Owns a fresh folder for the life of one test. The destructor removes it with its contents, also
// when a failed ASSERT returns early from the test.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "brandlow-io-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string file(const char* name) const { return (path_ / name).string(); }
  // Counts the direct entries, so a temporary file that a writer leaves behind shows as one too
  // many.
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), {})); }

 private:
  fs::path path_;
};

// A grid of (side + 1)^2 vertices and 2 side^2 faces, offset so that the fit
// has work to do.
Bytes grid_3ds(int side, float offset) {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  // x grows by 1 and y by 2 for each step, so the grid is twice as high as wide and y decides the
  // scale of the fit. With side = 9 it has 100 vertices and 162 faces.
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x) vertices.push_back({x + offset, y * 2.0f, offset});
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // With side = 3, x = 1, y = 2: a = 9 and b = 13, giving the faces 9, 10, 13 and 10, 14, 13.
      // The indices are 16 bits wide, so a side above 255 would wrap them.
      const uint16_t a = static_cast<uint16_t>(y * (side + 1) + x), b = static_cast<uint16_t>(a + side + 1);
      faces.push_back({a, static_cast<uint16_t>(a + 1), b});
      faces.push_back({static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b});
    }
  return test::file_3ds({test::mesh_object("grid", vertices, faces)});
}

// Takes the kind from the bytes alone. A format that is recognised by its name has to be set up by
// hand, as MergesAFileOfAnotherFormat does.
ObjectFile object_of(const Bytes& bytes) {
  ObjectFile file;
  file.bytes = bytes;
  file.kind = object_kind_of(bytes);
  return file;
}

TEST(ObjectLoader, LoadsBothKindsPrepared) {
  const Bytes tds = grid_3ds(9, 50);
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(tds), 0));
  EXPECT_EQ(mesh.vertex_count, 100);
  EXPECT_EQ(mesh.face_count, 162);
  EXPECT_GT(mesh.edge_count, 0u);
  // x runs from 50 to 59 and y from 0 to 18. Centred and divided by the largest half-extent, 9,
  // the first x becomes (50 - 54.5) / 9 = -0.5.
  EXPECT_NEAR(mesh.vertex_array[0].x, -0.5f, 1e-3f);  // fitted: y spans twice as far as x

  const Vec3 vertices[3] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
  const Face faces[1] = {{0, 1, 2}};
  const std::string text = build_asc(vertices, 3, faces, 1);
  const ObjectFile asc = object_of(Bytes(text.begin(), text.end()));
  EXPECT_EQ(asc.kind, ObjectKind::asc);
  ASSERT_TRUE(load_object(mesh, asc, 0));
  EXPECT_EQ(mesh.vertex_count, 3);
  // The x range 0 to 4 has its centre at 2 and the half-extent 2, so the second vertex lands at (4
  // - 2) / 2 = 1.
  EXPECT_NEAR(mesh.vertex_array[1].x, 1, 1e-3f);
}

TEST(ObjectLoader, RefusedFileLeavesTheMeshExactlyAsItWas) {
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(grid_3ds(3, 0)), 0));
  // The address is kept as well as the values: a loader that replaced the buffer before it found
  // the fault would change it even if the contents came out equal.
  const Vec3* positions = mesh.vertex_array.data();
  const Vec3 first = mesh.vertex_array[0];
  // A well-formed 3DS file whose face names vertex 5, which the object does not have. The fault
  // lies in the contents, so recognising the kind is not enough to refuse it.
  const Bytes bad_index = test::file_3ds({test::mesh_object("a", test::triangle_vertices, {{0, 1, 5}})});
  for (const Bytes& bad : {Bytes{}, Bytes{'x', 'y'}, bad_index}) {
    EXPECT_FALSE(load_object(mesh, object_of(bad), 0));
    EXPECT_EQ(mesh.vertex_count, 16);
    EXPECT_EQ(mesh.face_count, 18);
    EXPECT_EQ(mesh.vertex_array.data(), positions);
    EXPECT_EQ(mesh.vertex_array[0].x, first.x);
  }
}

TEST(ObjectLoader, ImportReplacesOrMerges) {
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(grid_3ds(9, 0)), 0));  // 100 vertices
  ObjectFile kept;
  const Bytes ten = grid_3ds(1, 7);                               // 4 vertices, 2 faces
  // The face indices reach 9, the last of the ten vertices, so the merge is tested at the upper
  // end of the new range.
  const Bytes merged_file = test::file_3ds({test::mesh_object("ten", std::vector<Vec3>(10, Vec3{1, 2, 3}),
                                                              {{0, 1, 9}, {9, 8, 2}})});
  ImportResult result = import_object(mesh, kept, object_of(merged_file), ImportMode::merge, 0);
  ASSERT_TRUE(result.ok());
  // These are the counts of the imported file by itself, not of the merged object.
  EXPECT_EQ(result.file_counts.vertices, 10);
  EXPECT_EQ(mesh.vertex_count, 110);
  EXPECT_EQ(mesh.face_count, 164);
  // The new faces follow the 162 old ones, and their indices move up by the old vertex count: 0,
  // 1, 9 becomes 100, 101, 109, and the last index of 9, 8, 2 becomes 102.
  EXPECT_EQ(mesh.face_array[162].i0, 100);
  EXPECT_EQ(mesh.face_array[162].i2, 109);
  EXPECT_EQ(mesh.face_array[163].i2, 102);
  EXPECT_EQ(mesh.face_array[0].i1, 1);  // the old faces stay as they were
  // After a merge the kept file is the one just imported, not a file of the combined object.
  EXPECT_EQ(kept.bytes, merged_file);
  EXPECT_EQ(kept.kind, ObjectKind::tds);
  EXPECT_FALSE(mesh.screen_vertices.empty());
  EXPECT_GT(mesh.edge_count, 0u);  // prepared

  result = import_object(mesh, kept, object_of(ten), ImportMode::replace, 0);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(mesh.vertex_count, 4);
  EXPECT_EQ(mesh.face_count, 2);
  EXPECT_EQ(mesh.face_array[1].i1, 3);

  // An ASC file merges and replaces as a 3DS file does; it becomes the kept file.
  const Vec3 vertices[3] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
  const Face faces[1] = {{0, 1, 2}};
  const std::string text = build_asc(vertices, 3, faces, 1);
  result = import_object(mesh, kept, object_of(Bytes(text.begin(), text.end())), ImportMode::merge, 0);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.file_counts.vertices, 3);
  EXPECT_EQ(mesh.vertex_count, 7);
  EXPECT_EQ(mesh.face_count, 3);
  // The mesh had 4 vertices and 2 faces, so the ASC face is number 2 and its last index becomes 2
  // + 4 = 6.
  EXPECT_EQ(mesh.face_array[2].i2, 6);
  EXPECT_EQ(kept.kind, ObjectKind::asc);
  // Replaced by it, the object is what the start-up makes of the same file.
  ASSERT_TRUE(
      import_object(mesh, kept, object_of(Bytes(text.begin(), text.end())), ImportMode::replace, 0).ok());
  Mesh started;
  ASSERT_TRUE(load_object(started, object_of(Bytes(text.begin(), text.end())), 0));
  ASSERT_EQ(mesh.vertex_count, 3);
  // Compares the bytes, not values within a tolerance: the import must go through the same
  // arithmetic as the plain load, down to the last bit.
  EXPECT_EQ(std::memcmp(mesh.vertex_array.data(), started.vertex_array.data(), 3 * sizeof(Vec3)), 0);
}

TEST(ObjectLoader, RefusedImportKeepsObjectAndKeptFile) {
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(grid_3ds(3, 0)), 0));
  ObjectFile kept = object_of(grid_3ds(3, 0));
  const Bytes before = kept.bytes;
  // Without the 3DS mark these bytes count as ASC by kind, yet they describe no object, so the
  // import has to refuse them in both modes.
  const Bytes asc = {'V', 'e', 'r', 't'};
  const Bytes big = test::file_3ds({test::mesh_object("big", std::vector<Vec3>(65530), test::triangle_faces)});
  for (ImportMode mode : {ImportMode::replace, ImportMode::merge}) {
    EXPECT_STREQ(import_object(mesh, kept, object_of(asc), mode, 0).outcome.reason, "not a 3DS or ASC file");
    EXPECT_EQ(mesh.vertex_count, 16);
    EXPECT_EQ(kept.bytes, before);
  }
  // 16 + 65530 is over the limit only when merged, and says so.
  const ImportResult over = import_object(mesh, kept, object_of(big), ImportMode::merge, 0);
  EXPECT_EQ(over.outcome.reason, does_not_fit_reason);
  // The file's counts are filled in although the import is refused, so a caller can still tell how
  // large the file was.
  EXPECT_EQ(over.file_counts.vertices, 65530);
  EXPECT_EQ(mesh.vertex_count, 16);
  EXPECT_EQ(mesh.face_count, 18);
  EXPECT_EQ(kept.bytes, before);
  // This import succeeds and changes the mesh and the kept file, so it has to come after the
  // checks that both are unchanged.
  EXPECT_TRUE(import_object(mesh, kept, object_of(big), ImportMode::replace, 0).ok());
  EXPECT_EQ(mesh.vertex_count, 65530);
}

TEST(ObjectFiles, ReadKindAndFailure) {
  TempFolder folder;
  const Bytes tds = grid_3ds(2, 0);
  ASSERT_TRUE(write_file_replacing(folder.file("a.3ds"), tds));
  ObjectFile file;
  ASSERT_TRUE(read_object_file(folder.file("a.3ds"), file));
  EXPECT_EQ(file.kind, ObjectKind::tds);
  EXPECT_EQ(file.bytes, tds);
  EXPECT_EQ(file.last_path, folder.file("a.3ds"));
  // A failed read must leave the object from the earlier read in place, which the next check
  // confirms by its bytes.
  EXPECT_FALSE(read_object_file(folder.file("missing.asc"), file));
  EXPECT_EQ(file.bytes, tds);
}

// The first word 0x4D4D makes a 3DS file whatever its name; then the name
// sends the other formats to the exchange unit, read at once; anything else
// is ASC.
TEST(ObjectFiles, KindByContentsThenByName) {
  TempFolder folder;
  std::vector<uint8_t> obj;
  ASSERT_TRUE(read_whole_file(std::string(BRANDLOW_SOURCE_DIR) + "/samples/torus.obj", obj));
  // The four files set name against contents: 3DS bytes named .obj, OBJ text named .OBJ, the same
  // text named .asc, and OBJ text cut after 100 bytes.
  ASSERT_TRUE(write_file_replacing(folder.file("3ds-named.obj"), grid_3ds(2, 0)));
  ASSERT_TRUE(write_file_replacing(folder.file("torus.OBJ"), obj));
  ASSERT_TRUE(write_file_replacing(folder.file("obj-named.asc"), obj));
  ASSERT_TRUE(write_file_replacing(folder.file("cut.obj"), Bytes(obj.begin(), obj.begin() + 100)));

  ObjectFile file;
  ASSERT_TRUE(read_object_file(folder.file("3ds-named.obj"), file));
  EXPECT_EQ(file.kind, ObjectKind::tds);
  ASSERT_TRUE(read_object_file(folder.file("torus.OBJ"), file));
  EXPECT_EQ(file.kind, ObjectKind::exchanged);
  // An exchanged file is parsed while it is read, so it holds triangles and no bytes. The bytes of
  // the 3DS file read into the same object just before must be gone too.
  EXPECT_TRUE(file.bytes.empty());
  EXPECT_EQ(file.last_path, folder.file("torus.OBJ"));
  EXPECT_EQ(count_object(file).vertices, 1152);
  EXPECT_EQ(count_object(file).faces, 2304);
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, file, 0));
  EXPECT_EQ(mesh.face_count, 2304);
  EXPECT_NEAR(mesh.vertex_array[0].x, 1, 1e-3f);  // (2.7, 0, 0) fitted: the largest half-extent is 2.7

  const FileResult refused = read_object_file(folder.file("cut.obj"), file);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.reason, nullptr);
  EXPECT_EQ(file.last_path, folder.file("torus.OBJ"));  // unchanged
  // Reading succeeds because ASC text is not parsed at this point; the refusal comes from
  // load_object below, which finds no ASC object in the OBJ text.
  ASSERT_TRUE(read_object_file(folder.file("obj-named.asc"), file));
  EXPECT_EQ(file.kind, ObjectKind::asc);
  EXPECT_FALSE(load_object(mesh, file, 0));
}

TEST(ObjectLoader, MergesAFileOfAnotherFormat) {
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(grid_3ds(3, 0)), 0));  // 16 vertices, 18 faces
  ObjectFile other;
  other.kind = ObjectKind::exchanged;
  other.triangles.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  other.triangles.faces = {{0, 1, 2}, {0, 2, 3}};
  ObjectFile kept;
  // The file is moved in, and after a successful import its triangles are found in kept, with the
  // indices they had in the file.
  const ImportResult result = import_object(mesh, kept, std::move(other), ImportMode::merge, 0);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.file_counts.vertices, 4);
  EXPECT_EQ(mesh.vertex_count, 20);
  EXPECT_EQ(mesh.face_count, 20);
  // The last face is 0, 2, 3 in the file; with 16 vertices before it, its last index becomes 3 +
  // 16 = 19.
  EXPECT_EQ(mesh.face_array[19].i2, 19);
  EXPECT_EQ(kept.kind, ObjectKind::exchanged);
  EXPECT_EQ(kept.triangles.faces.size(), 2u);
}

TEST(ObjectFiles, WritersReplaceWholeFilesAndReportFailure) {
  TempFolder folder;
  Mesh mesh;
  ASSERT_TRUE(load_object(mesh, object_of(grid_3ds(4, 0)), 0));
  // The writers store the screen positions, not the fitted ones, so these are set after the load
  // to values that differ from the fit.
  for (uint16_t v = 0; v < mesh.vertex_count; ++v) mesh.screen_vertices[v] = {v * 1.5f, -v * 0.25f, 3};

  // The unnamed stream closes at the end of this statement, so the old contents are on disk before
  // write_3ds has to replace them.
  std::ofstream(folder.file("object.3ds")) << "old";
  ASSERT_TRUE(write_3ds(folder.file("object.3ds"), mesh));
  ASSERT_TRUE(write_asc(folder.file("object.asc"), mesh));
  EXPECT_EQ(folder.entries(), 2u);  // no temporary file left behind

  // Both files read back into the same counts, faces and shown positions.
  for (const char* name : {"object.3ds", "object.asc"}) {
    ObjectFile file;
    ASSERT_TRUE(read_object_file(folder.file(name), file));
    // Counting comes first because the loaders write into arrays that the caller has to size.
    const MeshCounts counts = file.kind == ObjectKind::tds ? count_3ds(file.bytes.data(), file.bytes.size())
                                                           : count_asc(file.bytes.data(), file.bytes.size());
    ASSERT_EQ(counts.vertices, mesh.vertex_count) << name;
    ASSERT_EQ(counts.faces, mesh.face_count) << name;
    std::vector<Vec3> vertices(counts.vertices + 2);
    // One face more than counted leaves room for the end mark that the ASC reader puts after the
    // last face.
    std::vector<Face> faces(counts.faces + 1);
    if (file.kind == ObjectKind::tds)
      load_3ds(file.bytes.data(), file.bytes.size(), vertices.data(), faces.data());
    else
      load_asc(file.bytes.data(), file.bytes.size(), vertices.data(), faces.data());
    for (uint16_t v = 0; v < counts.vertices; ++v) {
      EXPECT_NEAR(vertices[v].x, mesh.screen_vertices[v].x, 1e-4f) << name;
      EXPECT_NEAR(vertices[v].y, mesh.screen_vertices[v].y, 1e-4f) << name;
    }
    for (uint16_t j = 0; j < counts.faces; ++j) EXPECT_EQ(faces[j].i2, mesh.face_array[j].i2) << name;
  }

  EXPECT_FALSE(write_3ds(folder.file("no-such-folder/object.3ds"), mesh));
  EXPECT_FALSE(write_asc(folder.file("no-such-folder/object.asc"), mesh));
}

}  // namespace
}  // namespace brandlow

namespace brandlow {
namespace {

TEST(ObjectFiles, SamplesLoad) {
  struct Case {
    const char* name;
    uint16_t vertices, faces;
    bool convex;
  };
  // STL stores three separate corners for each face, 6912 for the torus, so the 1152 expected here
  // also require that equal corners are joined.
  const Case cases[] = {
      {"torus.3ds", 1152, 2304, false}, {"torus.asc", 1152, 2304, false}, {"sphere.3ds", 482, 960, true},
      {"sphere.asc", 482, 960, true},   {"tetrahedron.asc", 4, 4, true},  {"torus.obj", 1152, 2304, false},
      {"torus.stl", 1152, 2304, false}, {"torus.glb", 1152, 2304, false}, {"sphere.ply", 482, 960, true},
      {"sphere.gltf", 482, 960, true},  {"sphere.off", 482, 960, true}};
  for (const Case& c : cases) {
    ObjectFile file;
    ASSERT_TRUE(read_object_file(std::string(BRANDLOW_SOURCE_DIR) + "/samples/" + c.name, file)) << c.name;
    Mesh mesh;
    ASSERT_TRUE(load_object(mesh, file, 3)) << c.name;
    EXPECT_EQ(mesh.vertex_count, c.vertices) << c.name;
    EXPECT_EQ(mesh.face_count, c.faces) << c.name;
    // A closed surface: every edge is shared by two faces.
    EXPECT_EQ(mesh.edge_count, 3u * c.faces / 2) << c.name;
    // Faces wind outwards: the normal of a convex sample points away from
    // its centre.
    for (uint16_t j = 0; c.convex && j < mesh.face_count; ++j) {
      const Vec3& a = mesh.vertex_array[mesh.face_array[j].i0];
      const Vec3& n = mesh.face_normals[j];
      // Loading centres the object on the origin, so the corner a is also the vector from the
      // centre to the face, and a positive dot product means that the normal points away from it.
      EXPECT_GT(a.x * n.x + a.y * n.y + a.z * n.z, 0) << c.name << " face " << j;
    }
  }
}

}  // namespace
}  // namespace brandlow
