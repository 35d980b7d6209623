// 3DS reader: count, load into storage of exactly the counted size (plus the
// end mark), check what the reader promises, then prepare the mesh (below
// the size of prepare_limit.h).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "prepare_limit.h"
#include "io/file_3ds.h"

using namespace brandlow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MeshCounts counts = count_3ds(data, size);
  // Exact sizes, so that any write past them is caught: n records and the
  // 4-byte end mark, m faces.
  std::vector<uint8_t> vertex_bytes(12 * std::size_t{counts.vertices} + 4);
  std::vector<Face> faces(counts.faces);
  const MeshCounts loaded =
      load_3ds(data, size, reinterpret_cast<Vec3*>(vertex_bytes.data()), faces.data());
  if (loaded.vertices != counts.vertices || loaded.faces != counts.faces) std::abort();
  if (counts.refused()) return 0;
  if (!faces_in_range(faces.data(), faces.size(), counts.vertices)) std::abort();

  if (!worth_preparing(counts.vertices, counts.faces)) return 0;
  Mesh mesh;
  mesh.vertex_count = counts.vertices;
  mesh.face_count = counts.faces;
  if (!allocate_mesh(mesh, AllocateMode::full)) return 0;
  std::memcpy(static_cast<void*>(mesh.vertex_array.data()), vertex_bytes.data(), 12 * std::size_t{counts.vertices});
  std::memcpy(static_cast<void*>(mesh.face_array.data()), faces.data(), 6 * std::size_t{counts.faces});
  prepare_mesh(mesh, static_cast<uint8_t>(size % 4));
  if (mesh.edge_count > 3u * counts.faces) std::abort();
  return 0;
}
