// The mesh file formats by the extension of a file's name: one table for
// reading, writing and the messages that list the known extensions. 3DS
// and ASC have the project's own readers and writers; the others go
// through the exchange unit (io/mesh_exchange.h). OFF is read only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/mesh.h"
#include "io/file_replace.h"

namespace brandlow {

enum class MeshFormat : uint8_t { tds, asc, obj, stl, ply, gltf, glb, off };

struct MeshFormatEntry {
  const char* extension;  // with its dot, lower case
  MeshFormat format;
  bool writable;
  const char* description;  // what a file dialog's filter shows for it
  const char* pattern;      // and the names it matches
};

inline constexpr std::array<MeshFormatEntry, 8> mesh_formats = {{
    {".3ds", MeshFormat::tds, true, "3ds objects (*.3ds)", "*.3ds"},
    {".asc", MeshFormat::asc, true, "asc objects (*.asc)", "*.asc"},
    {".obj", MeshFormat::obj, true, "OBJ meshes (*.obj)", "*.obj"},
    {".stl", MeshFormat::stl, true, "STL meshes, binary (*.stl)", "*.stl"},
    {".ply", MeshFormat::ply, true, "PLY meshes, binary (*.ply)", "*.ply"},
    {".gltf", MeshFormat::gltf, true, "glTF meshes (*.gltf)", "*.gltf"},
    {".glb", MeshFormat::glb, true, "GLB meshes (*.glb)", "*.glb"},
    {".off", MeshFormat::off, false, "OFF meshes (*.off)", "*.off"},
}};

// The entry of each format is at the format's own place.
static_assert([] {
  for (std::size_t i = 0; i < mesh_formats.size(); ++i) {
    if (static_cast<std::size_t>(mesh_formats[i].format) != i) return false;
  }
  return true;
}());

inline constexpr const MeshFormatEntry& format_entry(MeshFormat format) {
  return mesh_formats[static_cast<std::size_t>(format)];
}

// True for the formats of the exchange unit.
inline constexpr bool exchanged_format(MeshFormat format) {
  return format != MeshFormat::tds && format != MeshFormat::asc;
}

// The format that the end of `path` names, in any case ("model.OBJ").
std::optional<MeshFormat> mesh_format_of(std::string_view path);

// The extensions read (or written) for messages: ".3ds, .asc, ... or .off".
std::string known_extensions(bool written);

// Writes the shown object (screen_vertices and face_array, as "save obj."
// writes them) to `path` in the format of its extension, by way of a
// temporary file, so the file is whole or not there. Fails, with the
// reason, for an extension outside the table or a failed write.
FileResult write_object_file(const std::string& path, const Mesh& mesh);

}  // namespace brandlow
