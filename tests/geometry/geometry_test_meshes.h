// Small helpers of the object-builder tests: a mesh made from lists and the
// lists read back from a mesh.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/mesh.h"

namespace brandlow::test {

// The counts are set before allocate_mesh, which gets nothing but the mesh to size the arrays
// from. They are 16 bits wide, so lists of more than 65535 entries would wrap.
inline Mesh mesh_from(const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
  Mesh mesh;
  mesh.vertex_count = static_cast<uint16_t>(vertices.size());
  mesh.face_count = static_cast<uint16_t>(faces.size());
  EXPECT_TRUE(allocate_mesh(mesh, AllocateMode::full));
  for (std::size_t v = 0; v < vertices.size(); ++v) mesh.vertex_array[v] = vertices[v];
  for (std::size_t f = 0; f < faces.size(); ++f) mesh.face_array[f] = faces[f];
  return mesh;
}

// Copies as many entries as the count says, so array contents beyond it after a weld are left out.
inline std::vector<Vec3> vertices_of(const Mesh& mesh) {
  return {mesh.vertex_array.data(), mesh.vertex_array.data() + mesh.vertex_count};
}

inline std::vector<Face> faces_of(const Mesh& mesh) {
  return {mesh.face_array.data(), mesh.face_array.data() + mesh.face_count};
}

// Compares bytes, not values: a NaN matches the same NaN, while 0 and -0 differ.
inline bool same_bits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Order matters, both of the faces and of the corners within a face; a rotated triangle counts as
// different.
inline bool same_faces(const std::vector<Face>& a, const std::vector<Face>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t f = 0; f < a.size(); ++f)
    if (a[f].i0 != b[f].i0 || a[f].i1 != b[f].i1 || a[f].i2 != b[f].i2) return false;
  return true;
}

inline bool same_vertices(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t v = 0; v < a.size(); ++v)
    if (!same_bits(a[v], b[v])) return false;
  return true;
}

}  // namespace brandlow::test
