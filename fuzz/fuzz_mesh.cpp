// The exchanged formats (OBJ, STL, PLY, glTF, GLB, OFF) as the program reads
// them: the first byte picks the format (its place among the exchanged
// formats of the table in io/mesh_formats.h), the rest is the file. A file
// read must give what the unit promises; then the mesh is prepared (below
// the size of prepare_limit.h).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "io/mesh_exchange.h"
#include "prepare_limit.h"

using namespace brandlow;

namespace {

std::vector<MeshFormat> exchanged_formats() {
  std::vector<MeshFormat> formats;
  for (const MeshFormatEntry& entry : mesh_formats) {
    if (exchanged_format(entry.format)) formats.push_back(entry.format);
  }
  return formats;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<MeshFormat> formats = exchanged_formats();
  if (size == 0) return 0;
  const MeshFormat format = formats[data[0] % formats.size()];
  ObjectTriangles triangles;
  std::string reason;
  // Well under the fuzzer's own time limit: a read that does not end is a
  // refusal here, not a finding.
  if (!decode_mesh({data + 1, size - 1}, format, "", triangles, reason, 1000)) {
    if (reason.empty() || !triangles.vertices.empty()) std::abort();
    return 0;
  }
  const std::size_t n = triangles.vertices.size(), m = triangles.faces.size();
  if (n < 2 || n > max_mesh_count || m == 0 || m > max_mesh_count) std::abort();
  if (!faces_in_range(triangles.faces.data(), m, n)) std::abort();
  for (const Vec3& v : triangles.vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) std::abort();

  if (!worth_preparing(static_cast<uint32_t>(n), static_cast<uint32_t>(m))) return 0;
  Mesh mesh;
  mesh.vertex_count = static_cast<uint16_t>(n);
  mesh.face_count = static_cast<uint16_t>(m);
  if (!allocate_mesh(mesh, AllocateMode::full)) return 0;
  std::memcpy(static_cast<void*>(mesh.vertex_array.data()), triangles.vertices.data(), 12 * n);
  std::memcpy(static_cast<void*>(mesh.face_array.data()), triangles.faces.data(), 6 * m);
  prepare_mesh(mesh, static_cast<uint8_t>(size % 4));
  if (mesh.edge_count > 3u * m) std::abort();
  return 0;
}
