#include "io/mesh_exchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/file_3ds.h"
#include "io/file_replace.h"
#include "mesh_compare.h"

namespace brandlow {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes sample(const std::string& name) {
  Bytes bytes;
  EXPECT_TRUE(read_whole_file(std::string(BRANDLOW_SOURCE_DIR) + "/samples/" + name, bytes)) << name;
  return bytes;
}

Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A sample 3DS file as the project's own reader gives it.
ObjectTriangles read_3ds(const std::string& name) {
  const Bytes bytes = sample(name);
  const MeshCounts counts = count_3ds(bytes.data(), bytes.size());
  ObjectTriangles mesh;
  mesh.vertices.resize(counts.vertices + 2u);  // room for the end mark
  mesh.faces.resize(counts.faces);
  load_3ds(bytes.data(), bytes.size(), mesh.vertices.data(), mesh.faces.data());
  mesh.vertices.resize(counts.vertices);
  return mesh;
}

ObjectTriangles decode(const Bytes& bytes, MeshFormat format, const std::string& path = "") {
  ObjectTriangles mesh;
  std::string reason;
  EXPECT_TRUE(decode_mesh(bytes, format, path, mesh, reason)) << reason;
  return mesh;
}

// A glTF file of the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), whose buffer
// (nine floats and three 16-bit indices) lies at `uri`.
std::string gltf_text(const std::string& nodes, const std::string& uri) {
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":)" + nodes +
         R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
         R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
         R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],)"
         R"("buffers":[{"byteLength":44,"uri":")" +
         uri + R"("}]})";
}
constexpr const char* triangle_buffer_uri =
    "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";

// How near a position read back must be: the binary formats carry the
// floats themselves; the library reads decimals (OBJ, OFF) by its own
// conversion, which may miss the nearest float by a unit in the last place.
float tolerance_of(MeshFormat format) {
  return format == MeshFormat::obj || format == MeshFormat::off ? 1e-6f : 0.0f;
}

// The samples in the other formats hold the objects of the 3DS samples: STL,
// PLY, glTF and GLB the same triangles, OBJ and OFF their quadrilaterals,
// which must split back into the same triangles. The readers of OBJ and STL
// number the vertices by first use, so the faces are compared by their
// corners' positions.
TEST(MeshExchange, SamplesReadAsTheirThreeDsTwins) {
  struct Case {
    const char* name;
    MeshFormat format;
    const char* twin;
    std::size_t vertices, faces;
  };
  const Case cases[] = {
      {"torus.obj", MeshFormat::obj, "torus.3ds", 1152, 2304},
      {"torus.stl", MeshFormat::stl, "torus.3ds", 1152, 2304},
      {"torus.glb", MeshFormat::glb, "torus.3ds", 1152, 2304},
      {"sphere.ply", MeshFormat::ply, "sphere.3ds", 482, 960},
      {"sphere.gltf", MeshFormat::gltf, "sphere.3ds", 482, 960},
      {"sphere.off", MeshFormat::off, "sphere.3ds", 482, 960},
  };
  for (const Case& c : cases) {
    const ObjectTriangles mesh = decode(sample(c.name), c.format);
    EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
    EXPECT_EQ(mesh.faces.size(), c.faces) << c.name;
    EXPECT_TRUE(test::same_triangles(mesh, read_3ds(c.twin), tolerance_of(c.format))) << c.name;
  }
}

TEST(MeshExchange, WrittenInEveryFormatReadsBackTheSameTriangles) {
  for (const char* name : {"torus.3ds", "sphere.3ds"}) {
    const ObjectTriangles mesh = read_3ds(name);
    for (MeshFormat format :
         {MeshFormat::obj, MeshFormat::stl, MeshFormat::ply, MeshFormat::gltf, MeshFormat::glb}) {
      Bytes bytes;
      std::string reason;
      ASSERT_TRUE(encode_mesh(format, mesh.vertices, mesh.faces, bytes, reason)) << reason;
      // Read without a folder: a .gltf file must carry its buffer inside.
      EXPECT_TRUE(test::same_triangles(decode(bytes, format), mesh, tolerance_of(format)))
          << name << " as " << format_entry(format).extension;
    }
  }
}

TEST(MeshExchange, NodesAreWalkedInOrderThroughTheirTransforms) {
  // The triangle at the root moved by (10, 0, 0); again in its child, also
  // scaled by 2; again in the grandchild, also mirrored in x, which turns
  // its faces round.
  const std::string text =
      gltf_text(R"([{"translation":[10,0,0],"mesh":0,"children":[1]},)"
                R"({"scale":[2,2,2],"mesh":0,"children":[2]},{"scale":[-1,1,1],"mesh":0}])",
                triangle_buffer_uri);
  const ObjectTriangles mesh = decode(bytes_of(text), MeshFormat::gltf);
  ObjectTriangles want;
  want.vertices = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {10, 0, 0}, {12, 0, 0},
                   {10, 2, 0}, {10, 0, 0}, {8, 0, 0},  {10, 2, 0}};
  want.faces = {{0, 1, 2}, {3, 4, 5}, {6, 8, 7}};
  EXPECT_TRUE(test::same_triangles(mesh, want, 1e-6f));
}

TEST(MeshExchange, PolygonsAreSplitAndPointsLinesAndDegenerateFacesDropped) {
  // A square, a face with a repeated corner, one whose corners 1 and 5
  // coincide, a line and a point.
  const std::string obj =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 0\n"
      "f 1 2 3 4\nf 1 1 2\nf 1 2 5\nl 1 2 3\np 4\n";
  const ObjectTriangles mesh = decode(bytes_of(obj), MeshFormat::obj);
  ObjectTriangles want;
  want.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  want.faces = {{0, 1, 2}, {0, 2, 3}};
  EXPECT_TRUE(test::same_triangles(mesh, want, 0));
}

TEST(MeshExchange, BadFilesAreRefusedWithAReason) {
  const auto cut = [](Bytes bytes, std::size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
  };
  const auto half = [&](const char* name) {
    const Bytes bytes = sample(name);
    return cut(bytes, bytes.size() / 2);
  };
  std::string many = "o many\n";
  for (int v = 0; v < 70002; ++v) many += "v " + std::to_string(v) + " " + std::to_string(v % 7) + " 1\n";
  for (int f = 0; f + 2 < 70002; f += 3) {
    many += "f " + std::to_string(f + 1) + " " + std::to_string(f + 2) + " " + std::to_string(f + 3) + "\n";
  }
  struct Case {
    const char* name;
    MeshFormat format;
    Bytes bytes;
    const char* reason_part;  // nullptr: any reason
  };
  const Case cases[] = {
      {"truncated OBJ", MeshFormat::obj, half("torus.obj"), nullptr},
      {"truncated STL", MeshFormat::stl, half("torus.stl"), nullptr},
      {"truncated GLB", MeshFormat::glb, half("torus.glb"), nullptr},
      {"truncated PLY", MeshFormat::ply, half("sphere.ply"), nullptr},
      // The library's PLY reader loops forever on a header cut short.
      {"PLY cut in its header", MeshFormat::ply, cut(sample("sphere.ply"), 150), "longer than"},
      {"truncated glTF", MeshFormat::gltf, half("sphere.gltf"), nullptr},
      {"truncated OFF", MeshFormat::off, half("sphere.off"), nullptr},
      {"empty OBJ", MeshFormat::obj, {}, nullptr},
      {"glTF scene without nodes", MeshFormat::gltf,
       bytes_of(R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[]}]})"), nullptr},
      {"lines only", MeshFormat::obj, bytes_of("v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\nl 3 1\n"), nullptr},
      {"points only", MeshFormat::obj, bytes_of("v 0 0 0\nv 1 0 0\nv 1 1 0\np 1\np 2\n"), nullptr},
      {"70,000 vertices", MeshFormat::obj, bytes_of(many), "70002 vertices and 23334 faces; at most 65534"},
      {"NaN coordinate", MeshFormat::obj, bytes_of("v 0 0 0\nv nan 0 0\nv 1 1 0\nf 1 2 3\n"), "finite"},
      {"infinite after the transform", MeshFormat::gltf,
       bytes_of(gltf_text(R"([{"scale":[1e38,1e38,1e38],"children":[1]},{"scale":[1e38,1,1],"mesh":0}])",
                          triangle_buffer_uri)),
       "finite"},
      // Only the readers of the file's own format are asked: the library
      // would offer a .gltf file that its glTF readers do not know to every
      // reader, and its DirectX reader would take this one.
      {"a DirectX file named .gltf", MeshFormat::gltf,
       bytes_of("xof 0303txt 0032\nMesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n"
                " 1;\n 3;0,1,2;;\n}\n"),
       nullptr},
  };
  for (const Case& c : cases) {
    ObjectTriangles mesh;
    mesh.vertices = {{7, 7, 7}};
    std::string reason;
    EXPECT_FALSE(decode_mesh(c.bytes, c.format, "", mesh, reason, 2000)) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
    if (c.reason_part != nullptr) {
      EXPECT_NE(reason.find(c.reason_part), std::string::npos) << c.name << ": " << reason;
    }
    ASSERT_EQ(mesh.vertices.size(), 1u) << c.name;  // unchanged
    EXPECT_EQ(mesh.vertices[0].x, 7) << c.name;
  }
}

TEST(MeshExchange, FilesAGltfNamesAreReadFromItsFolderOnly) {
  std::string pattern = (fs::temp_directory_path() / "brandlow-gltf-XXXXXX").string();
  const fs::path folder = mkdtemp(pattern.data());
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const uint16_t indices[4] = {0, 1, 2, 0};
  Bytes buffer(44);
  std::memcpy(buffer.data(), positions, 36);
  std::memcpy(buffer.data() + 36, indices, 8);
  ASSERT_TRUE(write_file_replacing((folder / "triangle.bin").string(), buffer));
  const Bytes text = bytes_of(gltf_text(R"([{"mesh":0}])", "triangle.bin"));
  const std::string path = (folder / "model.gltf").string();
  ASSERT_TRUE(write_file_replacing(path, text));

  const ObjectTriangles mesh = decode(text, MeshFormat::gltf, path);
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.faces.size(), 1u);
  // From memory alone (as the fuzz target reads) the buffer is not there.
  ObjectTriangles none;
  std::string reason;
  EXPECT_FALSE(decode_mesh(text, MeshFormat::gltf, "", none, reason));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace brandlow
