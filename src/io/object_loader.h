// Reading an object file into the current mesh: the kept object file, the
// start-up (and "cur object" "file") loader, and the N / M import of a
// file that replaces the object or merges a second one into it.
//
// Order of calls: read_object_file (after the dialog) gives an ObjectFile;
// load_object builds the mesh from it (prepared); import_3ds takes a further
// ObjectFile and prepares the new object too. A refused file, or memory
// refused on the way, never changes the current mesh. The kind of a file
// decides its reader in one place, count_object and load_geometry.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "geometry/mesh.h"
#include "io/mesh_counts.h"
#include "io/object_file.h"

namespace brandlow {

// 3DS when the first 16-bit little-endian word is 0x4D4D, else ASC.
ObjectKind object_kind_of(std::span<const uint8_t> bytes);

// Whether a file was read, and why not: `reason` is empty where nothing
// more than the failure can be said (an unreadable file).
struct ReadResult {
  bool ok = false;
  std::string reason;
  explicit operator bool() const { return ok; }
};

// Reads the whole file into `file` (kind, bytes or triangles, last_path): a
// file whose first 16-bit word is 0x4D4D is 3DS; else a name ending in one of
// the exchanged formats (.obj, .stl, .ply, .gltf, .glb, .off, io/mesh_formats.h) is
// read into triangles at once; any other file is ASC. On failure `file` is
// left as it was.
ReadResult read_object_file(const std::string& path, ObjectFile& file);

// The vertex and face counts of the file's object by its kind, {0, 0} when
// refused (as count_3ds, count_asc).
MeshCounts count_object(const ObjectFile& file);

// Writes the positions and faces into storage for count_object's counts
// (12 n + 20 bytes and 6 m + 4 bytes at least, zeroed for ASC, whose reader
// also marks the end of the faces), with the end mark after the positions;
// returns the counts, {0, 0} when refused.
MeshCounts load_geometry(const ObjectFile& file, Vec3* vertices, Face* faces);

// Counts, allocates, loads and prepares a new object from `file` by its kind.
// Returns false, leaving `mesh` exactly as it was, when the file is refused
// or memory cannot be had.
bool load_object(Mesh& mesh, const ObjectFile& file, uint8_t texture_mapping);

enum class ImportMode : uint8_t { replace, merge };

struct ImportResult {
  bool ok = false;       // false: refused, the mesh and the kept file unchanged
  MeshCounts file_counts;  // what the file held
};

// Replace: the object becomes the file's meshes. Merge: the current object
// and the file's meshes, each fitted into the unit cube on its own, joined;
// the new faces index after the current vertices; the result is prepared
// with `texture_mapping`. On success `file` becomes the kept object file;
// when memory cannot be had the import is refused and changes nothing.
ImportResult import_3ds(Mesh& mesh, ObjectFile& kept, ObjectFile file, ImportMode mode,
                        uint8_t texture_mapping);

}  // namespace brandlow
