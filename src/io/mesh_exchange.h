// OBJ, STL, PLY, glTF, GLB and OFF: read and written through the assimp
// library, which nothing outside mesh_exchange.cpp sees.
//
// Reading makes one triangle mesh of a file's scene, as a 3DS file with
// those vertices and faces would give it: polygons are triangulated,
// identical positions joined (only positions count: normals, colours and
// texture coordinates are dropped first), degenerate triangles, points and
// lines dropped, and the meshes of every node, in node order (parents before
// children), are carried through the node's transforms into one list. A
// node whose transform mirrors its meshes has their faces wound the other
// way, so that they still face out. Nothing else of the scene is kept.
//
// Whatever the bytes hold, the unit returns: a file the library cannot read
// (its reason), a scene without triangles, more than max_mesh_count
// vertices or faces (with the counts), a coordinate that is not a finite
// number, and memory that cannot be had are refused with a reason. Only the
// library's readers of the file's own format are used, and the scene's
// structure is validated before any other step runs on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "geometry/mesh.h"
#include "io/mesh_formats.h"
#include "io/object_file.h"

namespace brandlow {

// How long a file may take to read: far more than any file within
// max_object_file_bytes needs.
inline constexpr int mesh_read_time_limit_ms = 30000;

// Reads `bytes`, a file in `format` (one of the exchanged formats). Files
// it names (a glTF file's buffers) are read from the folder of `path`,
// regular files only, each at most max_object_file_bytes; with an empty
// `path` no other file is read. The library runs in a child process
// (platform/child_process.h): its crashes, aborts and endless loops (a PLY
// file cut inside its header keeps it reading forever) end the child only
// and refuse the file, as does a read past `time_limit_ms`. On success
// `mesh` holds the triangles; otherwise false, `mesh` unchanged and `reason`
// set.
bool decode_mesh(std::span<const uint8_t> bytes, MeshFormat format, const std::string& path,
                 ObjectTriangles& mesh, std::string& reason, int time_limit_ms = mesh_read_time_limit_ms);

// The file of one mesh in `format` (obj, stl, ply, gltf or glb; STL and PLY
// binary; a .gltf file carries its buffer inside it, so that it is one
// file). False with `reason` when it could not be made.
bool encode_mesh(MeshFormat format, std::span<const Vec3> vertices, std::span<const Face> faces,
                 std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace brandlow
