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

FileResult read_object_mesh(const ObjectFile& file, Mesh& part) {
  const uint8_t* bytes = file.bytes.data();
  const std::size_t length = file.bytes.size();
  const bool tds = file.kind == ObjectKind::tds;
  const MeshCounts counts = tds ? count_3ds(bytes, length) : count_asc(bytes, length);
  if (counts.refused()) return {counts.refusal};
  Mesh read;
  read.vertex_count = counts.vertices;
  read.face_count = counts.faces;
  if (!allocate_mesh(read, AllocateMode::full)) return {not_enough_memory};
  const MeshCounts loaded = tds ? load_3ds(bytes, length, read.vertex_array.data(), read.face_array.data())
                                : load_asc(bytes, length, read.vertex_array.data(), read.face_array.data());
  if (loaded.refused()) return {loaded.refusal};
  part = std::move(read);
  return {};
}

FileResult load_object(Mesh& mesh, const ObjectFile& file, uint8_t texture_mapping) {
  // Preparing takes working memory; without it the file is refused like any
  // other, and the mesh (built aside) is unchanged.
  try {
    Mesh next;
    const FileResult read = read_object_mesh(file, next);
    if (!read) return read;
    prepare_mesh(next, texture_mapping);
    mesh = std::move(next);
    return {};
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
}

namespace {

// The current object and `part`, each fitted into the unit cube on its own,
// joined in fresh storage; the part's faces index after the current
// vertices. Prepared.
FileResult merge_into(Mesh& mesh, Mesh& part, uint8_t texture_mapping) {
  const uint32_t old_vertices = mesh.vertex_count, old_faces = mesh.face_count;
  const uint32_t fn = part.vertex_count, ff = part.face_count;
  if (old_vertices + fn > max_mesh_count || old_faces + ff > max_mesh_count) return {does_not_fit_reason};
  Mesh next;
  next.vertex_count = static_cast<uint16_t>(old_vertices + fn);
  next.face_count = static_cast<uint16_t>(old_faces + ff);
  if (!allocate_mesh(next, AllocateMode::full)) return {not_enough_memory};
  Vec3* vertices = next.vertex_array.data();
  Face* faces = next.face_array.data();
  std::memcpy(static_cast<void*>(vertices), mesh.vertex_array.data(), 12 * std::size_t{old_vertices});
  fit_to_unit_cube(vertices, old_vertices);
  std::memcpy(static_cast<void*>(faces), mesh.face_array.data(), 6 * std::size_t{old_faces});
  std::memcpy(static_cast<void*>(vertices + old_vertices), part.vertex_array.data(), 12 * std::size_t{fn});
  fit_to_unit_cube(vertices + old_vertices, fn);
  std::memcpy(static_cast<void*>(faces + old_faces), part.face_array.data(), 6 * std::size_t{ff});
  offset_faces(faces + old_faces, ff, old_vertices);
  prepare_mesh(next, texture_mapping);
  mesh = std::move(next);
  return {};
}

}  // namespace

ImportResult import_object(Mesh& mesh, ObjectFile& kept, ObjectFile&& file, ImportMode mode,
                           uint8_t texture_mapping) {
  ImportResult result;
  // The new object is built aside, so a failure leaves the current one and
  // the kept file as they were.
  try {
    Mesh part;
    result.outcome = read_object_mesh(file, part);
    if (!result.outcome) return result;
    result.file_counts = {part.vertex_count, part.face_count};
    if (mode == ImportMode::merge) {
      result.outcome = merge_into(mesh, part, texture_mapping);
      if (!result.outcome) return result;
    } else {
      prepare_mesh(part, texture_mapping);
      mesh = std::move(part);
    }
  } catch (const std::bad_alloc&) {
    result.outcome = {not_enough_memory};
    return result;
  }
  kept = std::move(file);
  return result;
}

}  // namespace brandlow
