#include "io/object_loader.h"

#include <cstring>
#include <new>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "geometry/vector_ops.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"

namespace brandlow {

ObjectKind object_kind_of(std::span<const uint8_t> bytes) {
  const bool tds = bytes.size() >= 2 && (bytes[0] | (bytes[1] << 8)) == chunk_main;
  return tds ? ObjectKind::tds : ObjectKind::asc;
}

FileResult read_object_file(const std::string& path, ObjectFile& file) {
  std::vector<uint8_t> bytes;
  const FileResult read = read_whole_file(path, bytes);
  if (!read) return read;
  file.kind = object_kind_of(bytes);
  file.bytes.swap(bytes);
  file.last_path = path;
  return {};
}

namespace {

FileResult build_object(Mesh& mesh, const ObjectFile& file, uint8_t texture_mapping) {
  const uint8_t* bytes = file.bytes.data();
  const std::size_t length = file.bytes.size();
  const bool tds = file.kind == ObjectKind::tds;
  const MeshCounts counts = tds ? count_3ds(bytes, length) : count_asc(bytes, length);
  if (counts.refused()) return {counts.refusal};
  Mesh next;
  next.vertex_count = counts.vertices;
  next.face_count = counts.faces;
  if (!allocate_mesh(next, AllocateMode::full)) return {not_enough_memory};
  const MeshCounts loaded = tds ? load_3ds(bytes, length, next.vertex_array.data(), next.face_array.data())
                                : load_asc(bytes, length, next.vertex_array.data(), next.face_array.data());
  if (loaded.refused()) return {loaded.refusal};
  prepare_mesh(next, texture_mapping);
  mesh = std::move(next);
  return {};
}

}  // namespace

FileResult load_object(Mesh& mesh, const ObjectFile& file, uint8_t texture_mapping) {
  // Preparing takes working memory; without it the file is refused like any
  // other, and the mesh (built aside) is unchanged.
  try {
    return build_object(mesh, file, texture_mapping);
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
}

ImportResult import_3ds(Mesh& mesh, ObjectFile& kept, std::span<const uint8_t> file, ImportMode mode,
                        uint8_t texture_mapping) {
  ImportResult result;
  result.file_counts = count_3ds(file.data(), file.size());
  if (result.file_counts.refused()) {
    result.outcome = {result.file_counts.refusal};
    return result;
  }
  const uint32_t fn = result.file_counts.vertices, ff = result.file_counts.faces;
  const uint32_t old_vertices = mode == ImportMode::merge ? mesh.vertex_count : 0;
  const uint32_t old_faces = mode == ImportMode::merge ? mesh.face_count : 0;
  result.outcome = {not_enough_memory};  // until it is done
  if (old_vertices + fn > max_mesh_count || old_faces + ff > max_mesh_count) {
    result.outcome = {does_not_fit_reason};
    return result;
  }

  // The new object is built aside, so a failure leaves the current one.
  Mesh next;
  next.vertex_count = static_cast<uint16_t>(old_vertices + fn);
  next.face_count = static_cast<uint16_t>(old_faces + ff);
  if (!allocate_mesh(next, AllocateMode::full)) return result;
  Vec3* vertices = next.vertex_array.data();
  Face* faces = next.face_array.data();
  if (old_vertices > 0) {
    std::memcpy(static_cast<void*>(vertices), mesh.vertex_array.data(), 12 * std::size_t{old_vertices});
    fit_to_unit_cube(vertices, old_vertices);
  }
  if (old_faces > 0) std::memcpy(static_cast<void*>(faces), mesh.face_array.data(), 6 * std::size_t{old_faces});
  load_3ds(file.data(), file.size(), vertices + old_vertices, faces + old_faces);
  fit_to_unit_cube(vertices + old_vertices, fn);
  offset_faces(faces + old_faces, ff, old_vertices);
  // Preparing and the copy for the kept file take memory; both are done
  // before anything changes, so that a refused allocation leaves the object
  // and the kept file as they were.
  const bool new_bytes = file.data() != kept.bytes.data();
  std::vector<uint8_t> kept_bytes;
  try {
    prepare_mesh(next, texture_mapping);
    if (new_bytes) kept_bytes.assign(file.begin(), file.end());
  } catch (const std::bad_alloc&) {
    return result;
  }
  if (new_bytes) kept.bytes.swap(kept_bytes);
  mesh = std::move(next);
  kept.kind = ObjectKind::tds;
  result.outcome = {};
  return result;
}

}  // namespace brandlow
