/*
 * Tests how a mesh format is chosen by file extension and how an object survives a round trip
 * through the writable formats. The fixture builds a small grid, loads it as 3DS bytes into a
 * mesh, overwrites the mesh's screen positions with known values and keeps those, with the faces,
 * as the expected triangles. The round trip writes the mesh, reads the file back and compares the
 * triangles; the refusal test checks the reason text and that the folder stays empty.
 */
#include "io/mesh_formats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "io/file_3ds.h"
#include "io/object_loader.h"
#include "mesh_compare.h"

namespace brandlow {
namespace {

namespace fs = std::filesystem;

TEST(MeshFormats, ExtensionsNameTheFormatInAnyCase) {
  struct Case {
    const char* path;
    std::optional<MeshFormat> format;
  };
  // The end of the name decides: model.obj.bak ends in .bak and names no format, and gltf without
  // a dot is a plain name, not an extension.
  const Case cases[] = {
      {"object.3ds", MeshFormat::tds}, {"object.asc", MeshFormat::asc}, {"/a/b/Model.OBJ", MeshFormat::obj},
      {"part.Stl", MeshFormat::stl},   {"scan.ply", MeshFormat::ply},   {"scene.gltf", MeshFormat::gltf},
      {"scene.glb", MeshFormat::glb},  {"shape.off", MeshFormat::off},  {"scene.fbx", std::nullopt},
      {"model.obj.bak", std::nullopt}, {"gltf", std::nullopt},          {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(mesh_format_of(c.path), c.format) << c.path;
  // With true the list holds the formats that can be written, which leaves out .off; with false it
  // holds those that can be read.
  EXPECT_EQ(known_extensions(true), ".3ds, .asc, .obj, .stl, .ply, .gltf or .glb");
  EXPECT_EQ(known_extensions(false), ".3ds, .asc, .obj, .stl, .ply, .gltf, .glb or .off");
}

class WrittenObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brandlow-formats-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so it needs a writable string and not a
    // literal.
    folder_ = mkdtemp(pattern.data());
    // A grid of 5 x 5 vertices, its shown positions in view pixels.
    std::vector<Vec3> vertices;
    std::vector<Face> faces;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) vertices.push_back({x * 1.0f, y * 1.0f, (x * y) % 3 * 1.0f});
    for (uint16_t y = 0; y < 4; ++y)
      for (uint16_t x = 0; x < 4; ++x) {
        // For x = 1, y = 2: a = 11 and b = 16, which gives the faces 11, 12, 16 and 12, 17, 16.
        const uint16_t a = static_cast<uint16_t>(y * 5 + x), b = static_cast<uint16_t>(a + 5);
        faces.push_back({a, static_cast<uint16_t>(a + 1), b});
        faces.push_back({static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b});
      }
    ObjectFile file;
    file.kind = ObjectKind::tds;
    file.bytes = build_3ds(vertices.data(), 25, faces.data(), 32);
    ASSERT_TRUE(load_object(mesh_, file, 0));
    for (uint16_t v = 0; v < mesh_.vertex_count; ++v) {
      // These fractions are exact in a float and need at most three decimals, so what ASC cuts off
      // after the sixth loses nothing of them.
      mesh_.screen_vertices[v] = {412.5f + v * 13.25f, 80.125f - v * 7.5f, -v * 0.375f};
    }
    shown_.vertices.assign(mesh_.screen_vertices.data(), mesh_.screen_vertices.data() + mesh_.vertex_count);
    shown_.faces.assign(mesh_.face_array.data(), mesh_.face_array.data() + mesh_.face_count);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
  Mesh mesh_;
  ObjectTriangles shown_;
};

// The shown object written in each format and read back as the program
// reads a file: the same faces at the shown positions. ASC writes six
// decimals, cut off.
TEST_F(WrittenObjects, EveryWrittenFormatReadsBackTheShownObject) {
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (!entry.writable) continue;
    const std::string path = file(std::string("object") + entry.extension);
    const FileResult written = write_object_file(path, mesh_);
    ASSERT_TRUE(written) << entry.extension << ": " << written.reason;
    ObjectFile read;
    const FileResult result = read_object_file(path, read);
    ASSERT_TRUE(result) << entry.extension << ": " << result.reason;
    const MeshCounts counts = count_object(read);
    ObjectTriangles back;
    back.vertices.resize(counts.vertices + 2u);
    back.faces.resize(counts.faces + 1u);  // room for the ASC reader's end mark
    load_geometry(read, back.vertices.data(), back.faces.data());
    // Drops the spare entries again, so that the comparison sees just what the file held.
    back.vertices.resize(counts.vertices);
    back.faces.resize(counts.faces);
    EXPECT_TRUE(test::same_triangles(back, shown_, 2e-6f)) << entry.extension;
  }
  // Seven formats are writable and give one file each; a glTF buffer written to a file of its own
  // would be an eighth.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 7);  // no temporary file left
}

TEST_F(WrittenObjects, UnknownExtensionsAndFailedWritesAreRefusedWithAReason) {
  // The .off format is known but not writable, so it gets the same reason as an unknown extension
  // and a missing one.
  for (const char* name : {"object.off", "object.fbx", "object"}) {
    EXPECT_STREQ(write_object_file(file(name), mesh_).reason,
              "the name ends in none of .3ds, .asc, .obj, .stl, .ply, .gltf or .glb")
        << name;
  }
  for (const char* name : {"no-folder/object.glb", "no-folder/object.3ds"}) {
    EXPECT_STREQ(write_object_file(file(name), mesh_).reason, "No such file or directory") << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 0);
}

}  // namespace
}  // namespace brandlow
