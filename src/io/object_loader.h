// Reading an object file into the current mesh: the kept object file, the
// one reader of an object's positions and faces by its kind, the start-up
// (and "cur object" "file") loader, and the N / M import of a further file
// that replaces the object or merges a second one into it.
//
// Order of calls: read_object_file (after the dialog) gives an ObjectFile;
// load_object builds the mesh from it (prepared); import_object takes a
// further file and prepares the new object too. Both read through
// read_object_mesh, so N and M read what the start-up reads, with the same
// counts and limits; the kind of a file decides its reader in one place,
// count_object and load_geometry. A refused file, or memory refused on the
// way, never changes the current mesh.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "geometry/mesh.h"
#include "io/file_replace.h"
#include "io/mesh_counts.h"
#include "io/object_file.h"

namespace brandlow {

// 3DS when the first 16-bit little-endian word is 0x4D4D, else ASC.
ObjectKind object_kind_of(std::span<const uint8_t> bytes);

// Reads the whole file into `file` (kind, bytes or triangles, last_path): a
// file whose first 16-bit word is 0x4D4D is 3DS; else a name ending in one of
// the exchanged formats (.obj, .stl, .ply, .gltf, .glb, .off, io/mesh_formats.h) is
// read into triangles at once; any other file is ASC. On failure says why
// and leaves `file` as it was.
FileResult read_object_file(const std::string& path, ObjectFile& file);

// The vertex and face counts of the file's object by its kind, {0, 0} with
// the reason when refused (as count_3ds, count_asc).
MeshCounts count_object(const ObjectFile& file);

// Writes the positions and faces into storage for count_object's counts
// (12 n + 20 bytes and 6 m + 4 bytes at least, zeroed for ASC, whose reader
// also marks the end of the faces), with the end mark after the positions;
// returns the counts, {0, 0} when refused.
MeshCounts load_geometry(const ObjectFile& file, Vec3* vertices, Face* faces);

// The positions and faces `file` holds, read by its kind into fresh
// storage for `part` (all arrays, sized for its counts; not prepared). On
// failure says why (the reader's reason, or not_enough_memory) and leaves
// `part` as it was.
FileResult read_object_mesh(const ObjectFile& file, Mesh& part);

// Reads and prepares a new object from `file`. Fails, leaving `mesh`
// exactly as it was, when the file is refused or memory cannot be had.
FileResult load_object(Mesh& mesh, const ObjectFile& file, uint8_t texture_mapping);

enum class ImportMode : uint8_t { replace, merge };

// Why a merge was refused that the file itself did not cause (an array, one
// address in every unit, so the reason can be told by its address).
inline constexpr char does_not_fit_reason[] = "the two objects together pass 65534 vertices or faces";

struct ImportResult {
  FileResult outcome;      // nothing: imported; else why not (the mesh and the kept file unchanged)
  MeshCounts file_counts;  // what the file held

  bool ok() const { return static_cast<bool>(outcome); }
};

// Replace: the object becomes the file's object, read as the start-up reads
// it. Merge: the current object and the file's, each fitted into the unit
// cube on its own, joined; the new faces index after the current vertices;
// refused when the sum passes max_mesh_count. The result is prepared with
// `texture_mapping`. On success `file` becomes the kept object file.
ImportResult import_object(Mesh& mesh, ObjectFile& kept, ObjectFile&& file, ImportMode mode,
                           uint8_t texture_mapping);

}  // namespace brandlow
