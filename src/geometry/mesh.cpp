/*
 * Sizes and releases the arrays of a mesh from its counts, and checks or shifts face indices. The
 * counts must be set before allocate_mesh. A refused allocation is undone through free_mesh with
 * the same mode, so under keep_geometry the caller's positions and faces survive.
 */
#include "geometry/mesh.h"

namespace brandlow {

namespace {

void free_derived(Mesh& mesh) {
  mesh.edge_list.release();
  mesh.face_normals.release();
  mesh.vertex_normals.release();
  mesh.rotated_normals.release();
  mesh.screen_vertices.release();
  mesh.texture_coords.release();
}

}  // namespace

bool allocate_mesh(Mesh& mesh, AllocateMode mode) {
  const std::size_t nv = mesh.vertex_count, nf = mesh.face_count;
  bool ok = true;
  if (mode == AllocateMode::full) {
    // The && chain stops at the first refusal, and the later arrays are then not requested.
    ok = mesh.vertex_array.allocate(12 * nv + vector_slack_bytes) &&
         mesh.face_array.allocate(6 * nf + index_slack_bytes);
  }
  // Every float-triple array gets the 16-byte-load slack, not only the ones
  // the frame driver is known to read that way.
  ok = ok && mesh.edge_list.allocate(12 * nf + index_slack_bytes) &&
       mesh.face_normals.allocate(12 * nf + vector_slack_bytes) &&
       mesh.vertex_normals.allocate(12 * nv + vector_slack_bytes) &&
       mesh.rotated_normals.allocate(12 * nv + vector_slack_bytes) &&
       mesh.screen_vertices.allocate(12 * nv + vector_slack_bytes) &&
       mesh.texture_coords.allocate(4 * nv + vector_slack_bytes);
  if (!ok) free_mesh(mesh, mode);
  return ok;
}

void free_mesh(Mesh& mesh, AllocateMode mode) {
  free_derived(mesh);
  if (mode == AllocateMode::full) {
    mesh.vertex_array.release();
    mesh.face_array.release();
  }
  // The edge list is gone, so its count must not outlive it; vertex_count and face_count stay,
  // since allocate_mesh takes its sizes from them.
  mesh.edge_count = 0;
}

void offset_faces(Face* faces, std::size_t count, uint32_t base) {
  for (std::size_t j = 0; j < count; ++j) {
    // The sum wraps at 65536: index 10 with base 65530 becomes 4.
    faces[j].i0 = static_cast<uint16_t>(faces[j].i0 + base);
    faces[j].i1 = static_cast<uint16_t>(faces[j].i1 + base);
    faces[j].i2 = static_cast<uint16_t>(faces[j].i2 + base);
  }
}

bool faces_in_range(const Face* faces, std::size_t face_count, std::size_t vertex_count) {
  for (std::size_t j = 0; j < face_count; ++j)
    if (!face_in_range(faces[j], vertex_count)) return false;
  return true;
}

}  // namespace brandlow
