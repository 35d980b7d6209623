/*
 * Picks a mesh format by the end of a file's name and writes the shown object in it. The name is
 * matched first; 3DS and ASC then go straight to their own writers, while the other writable
 * formats are encoded into bytes in memory and only then handed to write_file_replacing. Running
 * out of memory on the way comes back as a reason, not as an exception.
 */
#include "io/mesh_formats.h"

#include <cctype>
#include <new>
#include <span>
#include <vector>

#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"
#include "io/mesh_exchange.h"

namespace brandlow {

std::optional<MeshFormat> mesh_format_of(std::string_view path) {
  for (const MeshFormatEntry& entry : mesh_formats) {
    const std::string_view extension = entry.extension;
    // Without this test a path shorter than the extension would wrap the unsigned start below, and
    // substr would throw.
    if (path.size() < extension.size()) continue;
    const std::string_view end = path.substr(path.size() - extension.size());
    bool same = true;
    for (std::size_t i = 0; i < end.size(); ++i) {
      same = same && std::tolower(static_cast<unsigned char>(end[i])) == extension[i];
    }
    if (same) return entry.format;
  }
  return std::nullopt;
}

std::string known_extensions(bool written) {
  std::vector<const char*> listed;
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (entry.writable || !written) listed.push_back(entry.extension);
  }
  std::string text;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    // The last gap gets the word: for the writable formats the text ends in ".gltf or .glb".
    if (i > 0) text += i + 1 == listed.size() ? " or " : ", ";
    text += listed[i];
  }
  return text;
}

namespace {

FileResult write_by_format(const std::string& path, const Mesh& mesh) {
  const std::optional<MeshFormat> format = mesh_format_of(path);
  if (!format || !format_entry(*format).writable) {
    return FileResult::in_words("the name ends in none of " + known_extensions(true));
  }
  if (*format == MeshFormat::tds) return write_3ds(path, mesh);
  if (*format == MeshFormat::asc) return write_asc(path, mesh);
  // A count above zero with an empty array would make the spans below cover memory that is not
  // there.
  if ((mesh.vertex_count > 0 && mesh.screen_vertices.empty()) ||
      (mesh.face_count > 0 && mesh.face_array.empty())) {
    return {"there is no shown object"};
  }
  const std::span<const Vec3> vertices(mesh.screen_vertices.data(), mesh.vertex_count);
  const std::span<const Face> faces(mesh.face_array.data(), mesh.face_count);
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!encode_mesh(*format, vertices, faces, bytes, reason)) {
    return reason.empty() ? FileResult{"the mesh library could not write it"} : FileResult::in_words(reason);
  }
  return write_file_replacing(path, bytes);
}

}  // namespace

FileResult write_object_file(const std::string& path, const Mesh& mesh) {
  try {
    return write_by_format(path, mesh);
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
}

}  // namespace brandlow
