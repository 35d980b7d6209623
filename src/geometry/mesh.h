// The current object: an indexed triangle mesh with its derived arrays and
// the per-frame arrays that the frame driver rewrites.
#pragma once

#include <cstdint>

#include "geometry/vec.h"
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

struct Mesh {
  uint16_t vertex_count = 0;  // at most 65534
  uint16_t face_count = 0;    // at most 65534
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

}  // namespace brandlow
