// The per-vertex inputs the peer's drawing models need, derived once from a
// bare mesh (positions and faces): normals, texture coordinates, the edge
// list, the unindexed flat-shaded copy, and a generated stripe texture.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh_3ds.h"

namespace brandlow::peers {

constexpr int texture_size = 512;

// Area-weighted vertex normals, unit length (zero for unused vertices).
std::vector<float> vertex_normals(const PeerMesh& mesh);

// (u, v) in [0, 1] per vertex from x and y over the mesh's bounding box.
std::vector<float> planar_coords(const PeerMesh& mesh);

// Each undirected edge of the faces once, as index pairs.
std::vector<uint32_t> unique_edges(const PeerMesh& mesh);

// Three corners per face, each with the face's unit normal, for one colour
// per face whatever vertex the rasterizer takes the colour from.
struct FlatCopy {
  std::vector<float> positions;
  std::vector<float> normals;
};
FlatCopy flat_copy(const PeerMesh& mesh);

// 512 x 512 RGBA texels of diagonal colour stripes.
std::vector<uint32_t> stripe_texture();

// The largest distance of a vertex from the vertical axis through
// (axis_x, any y, z = 0): every depth the spinning object reaches.
float spin_radius(const PeerMesh& mesh, float axis_x);

}  // namespace brandlow::peers
