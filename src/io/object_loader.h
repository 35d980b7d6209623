// Reading an object file into the current mesh: the kept object file, the
// start-up (and "cur object" "file") loader, and the N / M import of a 3DS
// file that replaces the object or merges a second one into it.
//
// Order of calls: read_object_file (after the dialog) gives an ObjectFile;
// load_object builds the mesh from it (prepared); import_3ds takes the bytes
// of a further file and prepares the new object too. A refused file, or
// memory refused on the way, never changes the current mesh.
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

// Reads the whole file into `file` (bytes, kind, last_path). On failure
// says why and leaves `file` as it was.
FileResult read_object_file(const std::string& path, ObjectFile& file);

// Counts, allocates, loads and prepares a new object from `file` by its kind.
// Fails, leaving `mesh` exactly as it was, when the file is refused (the
// reader's reason) or memory cannot be had (not_enough_memory).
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

// Replace: the object becomes the file's meshes. Merge: the current object
// and the file's meshes, each fitted into the unit cube on its own, joined;
// the new faces index after the current vertices; the result is prepared
// with `texture_mapping`. On success the bytes become the kept object file
// (last_path is the caller's); when memory cannot be had the import is
// refused and changes nothing.
ImportResult import_3ds(Mesh& mesh, ObjectFile& kept, std::span<const uint8_t> file, ImportMode mode,
                        uint8_t texture_mapping);

}  // namespace brandlow
