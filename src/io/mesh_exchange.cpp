#include "io/mesh_exchange.h"

#include <assimp/BaseImporter.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "io/file_replace.h"
#include "platform/child_process.h"

namespace brandlow {
namespace {

// One file for the library to read: the bytes of the file being read, or a
// copy of a file it names.
class ByteStream final : public Assimp::IOStream {
 public:
  explicit ByteStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  explicit ByteStream(std::vector<uint8_t>&& owned) : owned_(std::move(owned)), bytes_(owned_) {}

  size_t Read(void* buffer, size_t size, size_t count) override {
    if (size == 0) return 0;
    const size_t records = std::min(count, (bytes_.size() - position_) / size);
    if (records > 0) std::memcpy(buffer, bytes_.data() + position_, records * size);
    position_ += records * size;
    return records;
  }
  size_t Write(const void*, size_t, size_t) override { return 0; }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    const size_t length = bytes_.size();
    size_t base = 0;
    if (origin == aiOrigin_CUR) base = position_;
    if (origin == aiOrigin_END) {
      if (offset > length) return AI_FAILURE;
      position_ = length - offset;
      return AI_SUCCESS;
    }
    if (offset > length - base) return AI_FAILURE;
    position_ = base + offset;
    return AI_SUCCESS;
  }
  size_t Tell() const override { return position_; }
  size_t FileSize() const override { return bytes_.size(); }
  void Flush() override {}

 private:
  std::vector<uint8_t> owned_;
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// What the library may open while it reads: the file itself, from memory,
// and with a folder the files it names, from disk by the program's own
// bounded reader (regular files only, so a FIFO cannot hold the read up).
// Nothing is written.
class SourceFiles final : public Assimp::IOSystem {
 public:
  SourceFiles(std::span<const uint8_t> bytes, std::string name, bool others)
      : bytes_(bytes), name_(std::move(name)), others_(others) {}

  bool Exists(const char* file) const override {
    if (file == name_) return true;
    std::size_t size = 0;
    FileResult opened;
    const int fd = others_ ? open_regular_file(file, size, opened) : -1;
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (std::string_view(mode).find_first_of("wa+") != std::string_view::npos) return nullptr;
    if (file == name_) return new ByteStream(bytes_);
    std::vector<uint8_t> bytes;
    if (!others_ || !read_whole_file(file, bytes)) return nullptr;
    return new ByteStream(std::move(bytes));
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  std::span<const uint8_t> bytes_;
  std::string name_;
  bool others_;
};

// The extension of `format` without its dot, as the library names its readers.
std::string_view extension_of(MeshFormat format) { return format_entry(format).extension + 1; }

bool lists_extension(const char* extensions, std::string_view extension) {
  std::string_view list = extensions != nullptr ? extensions : "";
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (list.substr(0, space) == extension) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

// Leaves the importer only the readers of `extension`: where those do not
// recognise a file's contents (two readers share .gltf and .glb), the
// library offers it to every reader it has, whatever the name says.
void keep_readers_of(Assimp::Importer& importer, std::string_view extension) {
  for (std::size_t i = importer.GetImporterCount(); i-- > 0;) {
    if (lists_extension(importer.GetImporterInfo(i)->mFileExtensions, extension)) continue;
    // Unregistered, a reader is no longer the importer's to delete.
    std::unique_ptr<Assimp::BaseImporter> reader(importer.GetImporter(i));
    importer.UnregisterLoader(reader.get());
  }
}

constexpr unsigned int read_steps = aiProcess_ValidateDataStructure | aiProcess_RemoveComponent |
                                    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                    aiProcess_FindDegenerates | aiProcess_SortByPType;

void set_read_properties(Assimp::Importer& importer) {
  // Everything but the positions goes before the vertices are joined, so
  // that a vertex shared by faces of different normals (an STL corner) is
  // one vertex.
  importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                              aiComponent_NORMALS | aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS |
                                  aiComponent_TEXCOORDS | aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS |
                                  aiComponent_TEXTURES | aiComponent_LIGHTS | aiComponent_CAMERAS |
                                  aiComponent_MATERIALS);
  // Degenerate triangles (two corners at one position) are dropped, not
  // turned into lines; small but real triangles are kept whatever their area.
  importer.SetPropertyInteger(AI_CONFIG_PP_FD_REMOVE, 1);
  importer.SetPropertyInteger(AI_CONFIG_PP_FD_CHECKAREA, 0);
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
}

// The meshes of every node in node order, parents first, each through the
// product of its node's transforms.
struct NodeMesh {
  const aiMesh* mesh;
  aiMatrix4x4 transform;
};

// A bound on the nodes walked: a scene whose nodes were joined into a cycle,
// or shared so often that the walk would not end, is refused.
constexpr std::size_t max_nodes_walked = 1 << 20;

bool meshes_in_node_order(const aiScene& scene, std::vector<NodeMesh>& found) {
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
  if (scene.mRootNode != nullptr) pending.emplace_back(scene.mRootNode, scene.mRootNode->mTransformation);
  for (std::size_t walked = 0; !pending.empty(); ++walked) {
    if (walked == max_nodes_walked) return false;
    const auto [node, transform] = pending.back();
    pending.pop_back();
    for (unsigned int k = 0; k < node->mNumMeshes; ++k) {
      const unsigned int index = node->mMeshes[k];
      if (index < scene.mNumMeshes && scene.mMeshes[index] != nullptr)
        found.push_back({scene.mMeshes[index], transform});
    }
    // Children go on the stack last first, so the first child is walked next.
    for (unsigned int c = node->mNumChildren; c-- > 0;) {
      const aiNode* child = node->mChildren[c];
      if (child != nullptr) pending.emplace_back(child, transform * child->mTransformation);
    }
  }
  return true;
}

bool is_triangle(const aiFace& face) { return face.mNumIndices == 3 && face.mIndices != nullptr; }

std::string counts_text(uint64_t vertices, uint64_t faces) {
  return std::to_string(vertices) + " vertices and " + std::to_string(faces) + " faces; at most " +
         std::to_string(max_mesh_count) + " of each";
}

bool collect_triangles(const aiScene& scene, ObjectTriangles& mesh, std::string& reason) {
  std::vector<NodeMesh> parts;
  if (!meshes_in_node_order(scene, parts)) {
    reason = "more than " + std::to_string(max_nodes_walked) + " nodes";
    return false;
  }
  uint64_t vertex_total = 0, face_total = 0;
  for (const NodeMesh& part : parts) {
    uint64_t triangles = 0;
    for (unsigned int j = 0; j < part.mesh->mNumFaces; ++j) triangles += is_triangle(part.mesh->mFaces[j]);
    if (triangles == 0) continue;
    vertex_total += part.mesh->mNumVertices;
    face_total += triangles;
  }
  if (face_total == 0) {
    reason = "no triangles in the file";
    return false;
  }
  if (vertex_total > max_mesh_count || face_total > max_mesh_count) {
    reason = counts_text(vertex_total, face_total);
    return false;
  }
  ObjectTriangles out;
  out.vertices.reserve(vertex_total);
  out.faces.reserve(face_total);
  for (const NodeMesh& part : parts) {
    const aiMesh& m = *part.mesh;
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    const std::size_t first_face = out.faces.size();
    for (unsigned int j = 0; j < m.mNumFaces; ++j) {
      const aiFace& face = m.mFaces[j];
      if (!is_triangle(face)) continue;
      for (int k = 0; k < 3; ++k) {
        if (face.mIndices[k] >= m.mNumVertices) {
          reason = "a face names a vertex that is not there";
          return false;
        }
      }
      const auto index = [&](int k) { return static_cast<uint16_t>(base + face.mIndices[k]); };
      // A mirroring transform turns the faces inside out; wound the other
      // way they face out again.
      if (part.transform.Determinant() < 0) {
        out.faces.push_back({index(0), index(2), index(1)});
      } else {
        out.faces.push_back({index(0), index(1), index(2)});
      }
    }
    if (out.faces.size() == first_face) continue;  // only the meshes with triangles give vertices
    if (m.mVertices == nullptr) {
      reason = "a mesh has no positions";
      return false;
    }
    for (unsigned int v = 0; v < m.mNumVertices; ++v) {
      const aiVector3D p = part.transform * m.mVertices[v];
      out.vertices.push_back({p.x, p.y, p.z});
    }
  }
  mesh = std::move(out);
  return true;
}

bool read_scene(std::span<const uint8_t> bytes, MeshFormat format, const std::string& path,
                ObjectTriangles& mesh, std::string& reason) {
  const std::string_view extension = extension_of(format);
  // The name decides the reader; without a path a made-up one in no folder.
  const std::string name = path.empty() ? "mesh." + std::string(extension) : path;
  Assimp::Importer importer;
  keep_readers_of(importer, extension);
  set_read_properties(importer);
  importer.SetIOHandler(new SourceFiles(bytes, name, !path.empty()));  // the importer deletes it
  const aiScene* scene = importer.ReadFile(name, read_steps);
  if (scene == nullptr) {
    const char* error = importer.GetErrorString();
    reason = error != nullptr && *error != '\0' ? error : "the file could not be read";
    return false;
  }
  return collect_triangles(*scene, mesh, reason);
}

// The exporter's name of each written format.
const char* exporter_of(MeshFormat format) {
  switch (format) {
    case MeshFormat::obj:
      return "objnomtl";
    case MeshFormat::stl:
      return "stlb";
    case MeshFormat::ply:
      return "plyb";
    case MeshFormat::gltf:
      return "gltf2";
    case MeshFormat::glb:
      return "glb2";
    default:
      return nullptr;
  }
}

// A scene of one mesh with one (default) material under the root node, as
// the exporters expect.
std::unique_ptr<aiScene> scene_of(std::span<const Vec3> vertices, std::span<const Face> faces) {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode();
  scene->mRootNode->mMeshes = new unsigned int[1]{0};
  scene->mRootNode->mNumMeshes = 1;
  scene->mMaterials = new aiMaterial* [1] { new aiMaterial() };
  scene->mNumMaterials = 1;
  scene->mMeshes = new aiMesh* [1] { new aiMesh() };
  scene->mNumMeshes = 1;
  aiMesh& mesh = *scene->mMeshes[0];
  mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh.mVertices = new aiVector3D[vertices.size()];
  mesh.mNumVertices = static_cast<unsigned int>(vertices.size());
  for (std::size_t v = 0; v < vertices.size(); ++v)
    mesh.mVertices[v] = {vertices[v].x, vertices[v].y, vertices[v].z};
  mesh.mFaces = new aiFace[faces.size()];
  mesh.mNumFaces = static_cast<unsigned int>(faces.size());
  for (std::size_t j = 0; j < faces.size(); ++j) {
    mesh.mFaces[j].mIndices = new unsigned int[3]{faces[j].i0, faces[j].i1, faces[j].i2};
    mesh.mFaces[j].mNumIndices = 3;
  }
  return scene;
}

std::string base64(const aiExportDataBlob& blob) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = static_cast<const uint8_t*>(blob.data);
  std::string out;
  out.reserve((blob.size + 2) / 3 * 4);
  for (std::size_t i = 0; i < blob.size; i += 3) {
    const std::size_t left = blob.size - i;
    const uint32_t group =
        uint32_t{in[i]} << 16 | (left > 1 ? uint32_t{in[i + 1]} << 8 : 0) | (left > 2 ? in[i + 2] : 0);
    out += digits[group >> 18];
    out += digits[(group >> 12) & 63];
    out += left > 1 ? digits[(group >> 6) & 63] : '=';
    out += left > 2 ? digits[group & 63] : '=';
  }
  return out;
}

// The exporter writes a .gltf file's buffer as a second blob that the text
// names by a placeholder; the buffer goes into the text instead, as a data
// URI, so that the saved file is one whole file.
bool embed_buffer(const aiExportDataBlob& blob, std::vector<uint8_t>& bytes, std::string& reason) {
  std::string text(static_cast<const char*>(blob.data), blob.size);
  static constexpr std::string_view placeholder = "\"$blobfile.bin\"";
  const std::size_t at = text.find(placeholder);
  if (blob.next != nullptr && at != std::string::npos) {
    text.replace(at, placeholder.size(),
                 "\"data:application/octet-stream;base64," + base64(*blob.next) + "\"");
  } else if (blob.next != nullptr) {
    reason = "the glTF buffer has no place in the text";
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return true;
}

bool write_scene(MeshFormat format, std::span<const Vec3> vertices, std::span<const Face> faces,
                 std::vector<uint8_t>& bytes, std::string& reason) {
  const char* exporter_id = exporter_of(format);
  if (exporter_id == nullptr) {
    reason = "this format is not written";
    return false;
  }
  const std::unique_ptr<aiScene> scene = scene_of(vertices, faces);
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), exporter_id);
  if (blob == nullptr) {
    const char* error = exporter.GetErrorString();
    reason = error != nullptr && *error != '\0' ? error : "the file could not be made";
    return false;
  }
  if (format == MeshFormat::gltf) return embed_buffer(*blob, bytes, reason);
  const auto* data = static_cast<const uint8_t*>(blob->data);
  bytes.assign(data, data + blob->size);
  return true;
}

// Runs `work`, making a reason of whatever it throws: the library reports
// bad files by exceptions that it mostly catches itself, and a refused
// allocation can come from anywhere.
template <class Work>
bool without_exceptions(Work work, std::string& reason, const char* otherwise) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
    reason = otherwise;
  }
  return false;
}

// What the reading child hands back: a 16-byte header (1 for a mesh or 0,
// the reason's length, the vertex and face counts), the reason, then the
// positions and faces as they lie in memory.
constexpr std::size_t header_bytes = 16;
constexpr std::size_t max_reason_bytes = 1024;
constexpr std::size_t max_result_bytes =
    header_bytes + max_reason_bytes + max_mesh_count * (sizeof(Vec3) + sizeof(Face));

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + 4);
}

uint32_t get_u32(const std::vector<uint8_t>& in, std::size_t at) {
  uint32_t value;
  std::memcpy(&value, in.data() + at, 4);
  return value;
}

// The child's side: read, and send the mesh or the reason.
void read_and_send(int fd, std::span<const uint8_t> bytes, MeshFormat format, const std::string& path) {
  ObjectTriangles mesh;
  std::string reason;
  const bool ok = without_exceptions([&] { return read_scene(bytes, format, path, mesh, reason); }, reason,
                                     "the file could not be read");
  if (ok) reason.clear();
  reason.resize(std::min(reason.size(), max_reason_bytes));
  std::vector<uint8_t> out;
  put_u32(out, ok ? 1 : 0);
  put_u32(out, static_cast<uint32_t>(reason.size()));
  put_u32(out, static_cast<uint32_t>(mesh.vertices.size()));
  put_u32(out, static_cast<uint32_t>(mesh.faces.size()));
  out.insert(out.end(), reason.begin(), reason.end());
  const auto* vertices = reinterpret_cast<const uint8_t*>(mesh.vertices.data());
  const auto* faces = reinterpret_cast<const uint8_t*>(mesh.faces.data());
  out.insert(out.end(), vertices, vertices + mesh.vertices.size() * sizeof(Vec3));
  out.insert(out.end(), faces, faces + mesh.faces.size() * sizeof(Face));
  write_to_parent(fd, out);
}

std::string unfinished_reason(const ChildResult& child, int time_limit_ms) {
  switch (child.end) {
    case ChildEnd::timed_out: {
      char text[64];
      std::snprintf(text, sizeof text, "the reader took longer than %g s", time_limit_ms / 1000.0);
      return text;
    }
    case ChildEnd::signalled:
      return std::string("the reader stopped: ") + strsignal(child.detail);
    case ChildEnd::not_started:
      return "the reader could not be started";
    default:
      return "the reader stopped";
  }
}

// The parent's side: trusts nothing the child sent. As the 3DS reader, an
// object needs two vertices and a face, every face names vertices that are
// there, and every coordinate is a finite number (one NaN would spoil the
// fit of a whole axis).
bool receive(const ChildResult& child, int time_limit_ms, ObjectTriangles& mesh, std::string& reason) {
  const std::vector<uint8_t>& in = child.output;
  if (child.end != ChildEnd::finished || in.size() < header_bytes) {
    reason = unfinished_reason(child, time_limit_ms);
    return false;
  }
  const uint32_t ok = get_u32(in, 0), reason_size = get_u32(in, 4);
  const uint32_t n = get_u32(in, 8), m = get_u32(in, 12);
  if (reason_size > max_reason_bytes || n > max_mesh_count || m > max_mesh_count ||
      in.size() != header_bytes + reason_size + n * sizeof(Vec3) + m * sizeof(Face)) {
    reason = "the reader stopped";
    return false;
  }
  if (ok != 1) {
    reason.assign(in.begin() + header_bytes, in.begin() + header_bytes + reason_size);
    if (reason.empty()) reason = "the file could not be read";
    return false;
  }
  if (n < 2 || m == 0) {
    reason = n < 2 ? "fewer than two vertices" : "no triangles in the file";
    return false;
  }
  ObjectTriangles out;
  out.vertices.resize(n);
  out.faces.resize(m);
  const uint8_t* data = in.data() + header_bytes + reason_size;
  std::memcpy(static_cast<void*>(out.vertices.data()), data, n * sizeof(Vec3));
  std::memcpy(static_cast<void*>(out.faces.data()), data + n * sizeof(Vec3), m * sizeof(Face));
  for (const Vec3& v : out.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      reason = "a coordinate is not a finite number";
      return false;
    }
  }
  if (!faces_in_range(out.faces.data(), m, n)) {
    reason = "a face names a vertex that is not there";
    return false;
  }
  mesh = std::move(out);
  return true;
}

}  // namespace

bool decode_mesh(std::span<const uint8_t> bytes, MeshFormat format, const std::string& path,
                 ObjectTriangles& mesh, std::string& reason, int time_limit_ms) {
  try {
    const ChildResult child = run_in_child([&](int fd) { read_and_send(fd, bytes, format, path); },
                                           max_result_bytes, time_limit_ms);
    return receive(child, time_limit_ms, mesh, reason);
  } catch (const std::bad_alloc&) {
    reason = "not enough memory";
    return false;
  }
}

bool encode_mesh(MeshFormat format, std::span<const Vec3> vertices, std::span<const Face> faces,
                 std::vector<uint8_t>& bytes, std::string& reason) {
  return without_exceptions([&] { return write_scene(format, vertices, faces, bytes, reason); }, reason,
                            "the file could not be made");
}

}  // namespace brandlow
