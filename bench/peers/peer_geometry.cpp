/*
 * Reads a mesh as three floats per vertex and three indices per face, and builds new arrays from
 * it without changing it. The functions share no state, so they can be called in any order. Smooth
 * and flat normals both start from the same face cross product: vertex_normals sums it raw and
 * scales at the end, while flat_copy scales it per face. Indices are used without a range check,
 * so they must lie below the vertex count.
 */
#include "peer_geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace brandlow::peers {
namespace {

struct Vec {
  float x, y, z;
};

Vec position(const PeerMesh& mesh, uint32_t v) {
  return {mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]};
}

// The result is left unscaled: its length is twice the face's area. Corners (0,0,0), (2,0,0),
// (0,3,0) give (0,0,6) for an area of 3. Swapping two corners flips the sign.
Vec face_cross(const PeerMesh& mesh, std::size_t face) {
  const Vec a = position(mesh, mesh.indices[3 * face]);
  const Vec b = position(mesh, mesh.indices[3 * face + 1]);
  const Vec c = position(mesh, mesh.indices[3 * face + 2]);
  const Vec e = {b.x - a.x, b.y - a.y, b.z - a.z};
  const Vec f = {c.x - a.x, c.y - a.y, c.z - a.z};
  return {e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
}

Vec unit(Vec v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Negated so that a NaN length also gives the zero vector, as a face without area does.
  if (!(length > 0)) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

std::vector<float> vertex_normals(const PeerMesh& mesh) {
  std::vector<float> sum(mesh.positions.size(), 0.0f);
  for (std::size_t face = 0; face < mesh.indices.size() / 3; ++face) {
    const Vec n = face_cross(mesh, face);
    for (int corner = 0; corner < 3; ++corner) {
      const uint32_t v = mesh.indices[3 * face + corner];
      // Adding the unscaled cross product is what weights by area; calling unit here first would
      // count small and large faces alike.
      sum[3 * v] += n.x;
      sum[3 * v + 1] += n.y;
      sum[3 * v + 2] += n.z;
    }
  }
  for (std::size_t v = 0; v < sum.size() / 3; ++v) {
    const Vec n = unit({sum[3 * v], sum[3 * v + 1], sum[3 * v + 2]});
    sum[3 * v] = n.x;
    sum[3 * v + 1] = n.y;
    sum[3 * v + 2] = n.z;
  }
  return sum;
}

std::vector<float> planar_coords(const PeerMesh& mesh) {
  // Starting from the infinities lets the first vertex set both bounds.
  float low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
  for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v) {
    for (int axis = 0; axis < 2; ++axis) {
      low[axis] = std::min(low[axis], mesh.positions[3 * v + axis]);
      high[axis] = std::max(high[axis], mesh.positions[3 * v + axis]);
    }
  }
  std::vector<float> coords;
  coords.reserve(mesh.positions.size() / 3 * 2);
  for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v) {
    for (int axis = 0; axis < 2; ++axis) {
      const float span = high[axis] - low[axis];
      // A mesh flat along an axis has no span, and 0 avoids dividing by it. With x from 2 to 6, a
      // vertex at 3 gets 0.25.
      coords.push_back(span > 0 ? (mesh.positions[3 * v + axis] - low[axis]) / span : 0.0f);
    }
  }
  return coords;
}

std::vector<uint32_t> unique_edges(const PeerMesh& mesh) {
  std::unordered_set<uint64_t> seen;
  std::vector<uint32_t> edges;
  for (std::size_t face = 0; face < mesh.indices.size() / 3; ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      const uint32_t a = mesh.indices[3 * face + corner];
      const uint32_t b = mesh.indices[3 * face + (corner + 1) % 3];
      // Smaller index in the high half, so 7-3 and 3-7 make the same key.
      const uint64_t key = static_cast<uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
      // The stored pair keeps the direction of the first face that has the edge. Faces (0,1,2) and
      // (2,1,3) share 1-2 and give five edges, ten indices.
      if (a == b || !seen.insert(key).second) continue;
      edges.push_back(a);
      edges.push_back(b);
    }
  }
  return edges;
}

// Corner k of face f lands at vertex 3f + k, so the copy is drawn without an index list.
FlatCopy flat_copy(const PeerMesh& mesh) {
  FlatCopy copy;
  copy.positions.reserve(mesh.indices.size() * 3);
  copy.normals.reserve(mesh.indices.size() * 3);
  for (std::size_t face = 0; face < mesh.indices.size() / 3; ++face) {
    const Vec n = unit(face_cross(mesh, face));
    for (int corner = 0; corner < 3; ++corner) {
      const Vec p = position(mesh, mesh.indices[3 * face + corner]);
      copy.positions.insert(copy.positions.end(), {p.x, p.y, p.z});
      copy.normals.insert(copy.normals.end(), {n.x, n.y, n.z});
    }
  }
  return copy;
}

std::vector<uint32_t> stripe_texture() {
  static constexpr uint32_t stripe_colours[4] = {0xFF2040E0u, 0xFFE0C040u, 0xFF40C060u, 0xFFF0F0F0u};
  std::vector<uint32_t> texels(static_cast<std::size_t>(texture_size) * texture_size);
  for (int v = 0; v < texture_size; ++v) {
    for (int u = 0; u < texture_size; ++u) {
      // Bands are 32 texels wide along u and repeat after 128, which divides 512, so the pattern
      // also joins up when tiled. Texel (30, 40) gives 70 / 32 = 2, the third colour.
      texels[static_cast<std::size_t>(v) * texture_size + u] = stripe_colours[((u + v) / 32) % 4];
    }
  }
  return texels;
}

// Height is ignored because turning about a vertical axis keeps it. With axis_x = 3, a vertex at x
// = 6, z = 4 gives 5; an empty mesh gives 0.
float spin_radius(const PeerMesh& mesh, float axis_x) {
  float radius = 0;
  for (std::size_t v = 0; v < mesh.positions.size() / 3; ++v) {
    const float dx = mesh.positions[3 * v] - axis_x;
    const float dz = mesh.positions[3 * v + 2];
    const float r = std::sqrt(dx * dx + dz * dz);
    if (r > radius) radius = r;  // NaN positions never win
  }
  return radius;
}

}  // namespace brandlow::peers
