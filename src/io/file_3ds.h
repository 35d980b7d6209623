// The 3DS mesh format: only the chunks that lead to triangle meshes are read
// (vertex positions and the three indices of each face); everything else is
// stepped over by its chunk length. The writer makes one unnamed mesh.
//
// Order of calls for a reader: count_3ds, then storage for the counts
// (12 n + 20 bytes of vertices, 6 m bytes of faces at least), then load_3ds.
// Nothing here reads outside the given bytes, whatever they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "io/file_replace.h"
#include "io/mesh_counts.h"

namespace brandlow {

inline constexpr uint16_t chunk_main = 0x4D4D;
inline constexpr uint16_t chunk_mesh_data = 0x3D3D;
inline constexpr uint16_t chunk_named_object = 0x4000;
inline constexpr uint16_t chunk_triangle_mesh = 0x4100;
inline constexpr uint16_t chunk_vertex_list = 0x4110;
inline constexpr uint16_t chunk_face_list = 0x4120;

// Totals over all meshes, or {0, 0} and the reason for a refused file (see
// mesh_counts.h).
// A vertex or face list whose records run past the end of the file ends the
// walk before that list.
MeshCounts count_3ds(const uint8_t* bytes, std::size_t length);

// Copies positions and faces (indices counted from the first vertex written)
// and returns the totals; a refused file writes nothing and gives {0, 0}.
// The 32-bit end mark 0xFFFFFFFF follows the last vertex, inside the 20
// spare bytes.
MeshCounts load_3ds(const uint8_t* bytes, std::size_t length, Vec3* vertices, Face* faces);

// The file of one unnamed mesh: 41 + 12 n + 8 m bytes.
std::vector<uint8_t> build_3ds(const Vec3* vertices, uint16_t vertex_count, const Face* faces,
                               uint16_t face_count);

// Writes the shown object (screen_vertices and face_array) to `path` by way
// of a temporary file; says why when the file could not be written
// (not_enough_memory when the file's bytes could not be built).
FileResult write_3ds(const std::string& path, const Mesh& mesh);

}  // namespace brandlow
