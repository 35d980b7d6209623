// The current object: an indexed triangle mesh with its derived arrays and
// the per-frame arrays that the frame driver rewrites.
//
// Order of calls: a builder sets vertex_count and face_count, runs
// allocate_mesh (full, or keep_geometry when it made vertex_array and
// face_array itself), writes positions and faces, then prepare_mesh
// (geometry/mesh_prepare.h). Storage is not resized by anything else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vec.h"
#include "platform/memory.h"

namespace brandlow {

struct Face {
  uint16_t i0 = 0, i1 = 0, i2 = 0;
};
static_assert(sizeof(Face) == 6);

// An undirected edge, first index in the low half of the 32-bit word.
struct Edge {
  uint16_t first = 0, second = 0;
};
static_assert(sizeof(Edge) == 4);

// Texel coordinates: u (column) in the low half, v (row) in the high half.
struct MapCoords {
  uint16_t u = 0, v = 0;
};
static_assert(sizeof(MapCoords) == 4);

// The most vertices, and the most faces, a mesh holds.
inline constexpr uint32_t max_mesh_count = 65534;

struct Mesh {
  uint16_t vertex_count = 0;  // at most max_mesh_count
  uint16_t face_count = 0;    // at most max_mesh_count
  uint32_t edge_count = 0;

  PageArray<Vec3> vertex_array;       // 12 nv + 20 bytes
  PageArray<Face> face_array;         // 6 nf + 65536 bytes
  PageArray<Edge> edge_list;          // 12 nf + 65536 bytes
  PageArray<Vec3> face_normals;       // 12 nf bytes
  PageArray<Vec3> vertex_normals;     // 12 nv bytes
  PageArray<Vec3> rotated_normals;    // 12 nv bytes, rewritten every frame
  PageArray<Vec3> screen_vertices;    // 12 nv + 20 bytes, rewritten every frame
  PageArray<MapCoords> texture_coords;  // 4 nv + 20 bytes
};

// Bytes behind every array of float triples: the vector code reads each
// 12-byte record with one 16-byte load.
inline constexpr std::size_t vector_slack_bytes = 20;
// Room behind the faces and edges for builders that append before resizing.
inline constexpr std::size_t index_slack_bytes = 65536;

enum class AllocateMode : uint8_t {
  full,           // all eight arrays
  keep_geometry,  // only the six derived arrays; vertex_array, face_array stay
};

// Creates the arrays for the current counts (released first where they
// exist). Returns false when the system refuses memory; the arrays asked for
// are then released and the counts are left as they were.
bool allocate_mesh(Mesh& mesh, AllocateMode mode);

// Releases all arrays (full) or the six derived arrays (keep_geometry).
void free_mesh(Mesh& mesh, AllocateMode mode);

// True when all three of the face's indices are below vertex_count.
inline bool face_in_range(const Face& face, std::size_t vertex_count) {
  return face.i0 < vertex_count && face.i1 < vertex_count && face.i2 < vertex_count;
}

// Adds `base` to every index of faces[0..count), kept to 16 bits: the faces
// of a part appended after `base` earlier vertices.
void offset_faces(Face* faces, std::size_t count, uint32_t base);

// True when every face index is below vertex_count.
bool faces_in_range(const Face* faces, std::size_t face_count, std::size_t vertex_count);

}  // namespace brandlow
