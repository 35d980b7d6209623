// ASC reader: count, load into zeroed storage of exactly the counted size
// (plus the end marks), check what the reader promises, then prepare (below
// the size of prepare_limit.h).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "prepare_limit.h"
#include "io/file_asc.h"

using namespace brandlow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MeshCounts counts = count_asc(data, size);
  std::vector<uint8_t> vertex_bytes(12 * std::size_t{counts.vertices} + 4);
  std::vector<uint8_t> face_bytes(6 * std::size_t{counts.faces} + 4);
  Face* faces = reinterpret_cast<Face*>(face_bytes.data());
  const MeshCounts loaded = load_asc(data, size, reinterpret_cast<Vec3*>(vertex_bytes.data()), faces);
  if (counts.refused()) {
    if (!loaded.refused()) std::abort();
    return 0;
  }
  if (loaded.refused()) return 0;  // an index past the vertices
  if (loaded.vertices != counts.vertices || loaded.faces != counts.faces) std::abort();
  if (!faces_in_range(faces, counts.faces, counts.vertices)) std::abort();

  if (!worth_preparing(counts.vertices, counts.faces)) return 0;
  Mesh mesh;
  mesh.vertex_count = counts.vertices;
  mesh.face_count = counts.faces;
  if (!allocate_mesh(mesh, AllocateMode::full)) return 0;
  std::memcpy(static_cast<void*>(mesh.vertex_array.data()), vertex_bytes.data(), 12 * std::size_t{counts.vertices});
  std::memcpy(static_cast<void*>(mesh.face_array.data()), faces, 6 * std::size_t{counts.faces});
  prepare_mesh(mesh, static_cast<uint8_t>(size % 4));
  return 0;
}
