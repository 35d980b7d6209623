/*
 * Deep-copies, compares and measures a mesh for the undo history. Copying takes whole allocations,
 * slack included, while comparing looks only at the records the counts cover. The history opens a
 * change with the copy and charges the measured bytes against its limit.
 */
#include "geometry/mesh_history.h"

#include <cstring>

namespace brandlow {
namespace {

template <class T>
bool copy_array(const PageArray<T>& from, PageArray<T>& to) {
  // An empty source is a valid state, so the target ends up empty too and this counts as success.
  if (from.empty()) {
    to.release();
    return true;
  }
  if (!to.allocate(from.bytes())) return false;
  std::memcpy(static_cast<void*>(to.data()), from.data(), from.bytes());
  return true;
}

// The first `count` records of both arrays are the same bytes.
template <class T>
bool same_records(const PageArray<T>& a, const PageArray<T>& b, std::size_t count) {
  // Slack is left out: 3 vertices compare 36 bytes, not the 20 behind them. Being bytewise, +0.0
  // and -0.0 differ, while NaNs with equal bits match.
  if (count == 0) return true;
  if (a.empty() || b.empty()) return a.empty() == b.empty();
  return std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0;
}

}  // namespace

bool copy_mesh(const Mesh& from, Mesh& to) {
  // Built in a local, so a refusal at a later array drops the partial copy and leaves the target
  // untouched.
  Mesh copy;
  copy.vertex_count = from.vertex_count;
  copy.face_count = from.face_count;
  copy.edge_count = from.edge_count;
  const bool copied = copy_array(from.vertex_array, copy.vertex_array) &&
                      copy_array(from.face_array, copy.face_array) && copy_array(from.edge_list, copy.edge_list) &&
                      copy_array(from.face_normals, copy.face_normals) &&
                      copy_array(from.vertex_normals, copy.vertex_normals) &&
                      copy_array(from.rotated_normals, copy.rotated_normals) &&
                      copy_array(from.screen_vertices, copy.screen_vertices) &&
                      copy_array(from.texture_coords, copy.texture_coords);
  if (!copied) return false;
  to = std::move(copy);
  return true;
}

bool same_mesh(const Mesh& a, const Mesh& b) {
  const std::size_t nv = a.vertex_count, nf = a.face_count;
  // The counts must match first: they bound the reads from both meshes below.
  return a.vertex_count == b.vertex_count && a.face_count == b.face_count && a.edge_count == b.edge_count &&
         same_records(a.vertex_array, b.vertex_array, nv) && same_records(a.face_array, b.face_array, nf) &&
         same_records(a.edge_list, b.edge_list, a.edge_count) &&
         same_records(a.face_normals, b.face_normals, nf) &&
         same_records(a.vertex_normals, b.vertex_normals, nv) &&
         same_records(a.texture_coords, b.texture_coords, nv);
}

// Includes the per-frame arrays, which the comparison skips but a kept state still stores.
std::size_t mesh_bytes(const Mesh& mesh) {
  return mesh.vertex_array.bytes() + mesh.face_array.bytes() + mesh.edge_list.bytes() +
         mesh.face_normals.bytes() + mesh.vertex_normals.bytes() + mesh.rotated_normals.bytes() +
         mesh.screen_vertices.bytes() + mesh.texture_coords.bytes();
}

}  // namespace brandlow
