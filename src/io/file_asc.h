// The ASC mesh text format. The reader is a keyword-and-digit scanner, not a
// grammar: it finds the words "Vertices", "Face" and "Vert" and the letters
// X, Y, Z, and takes the next run of digits. It reads the first object only.
// The writer makes the lines of one object, ended by CR LF.
//
// Order of calls for a reader: count_asc, then zeroed storage for the counts
// (12 n + 20 bytes of vertices, 6 m + 4 bytes of faces at least), then
// load_asc. Nothing here reads outside the given bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "geometry/mesh.h"
#include "io/file_replace.h"
#include "io/mesh_counts.h"

namespace brandlow {

// The counts of the header line, or {0, 0} and the reason for a refused
// file.
MeshCounts count_asc(const uint8_t* bytes, std::size_t length);

// Fills positions and faces; what the text runs out before stays as it was
// (zero in fresh storage). Returns the counts, or {0, 0} when the file is
// refused, including a face index at or above the vertex count and a real
// beyond the float range (the storage may then hold part of the file).
MeshCounts load_asc(const uint8_t* bytes, std::size_t length, Vec3* vertices, Face* faces);

// A real as the reader takes it at `position`: optional '-', digits, then up
// to 7 fraction digits; no exponent, no '+'.
float read_asc_real(const uint8_t* bytes, std::size_t length, std::size_t position);

// The whole text of one object, sized from the text itself.
std::string build_asc(const Vec3* vertices, uint16_t vertex_count, const Face* faces, uint16_t face_count);

// Writes the shown object (screen_vertices and face_array) to `path` by way
// of a temporary file; says why when the file could not be written
// (not_enough_memory when the text could not be built).
FileResult write_asc(const std::string& path, const Mesh& mesh);

}  // namespace brandlow
