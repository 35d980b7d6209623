/*
 * Turns an object file into positions and faces, and those into the current mesh. A file's content
 * and name settle its kind once, when it is read; count_object and load_geometry then branch on
 * that kind. A load counts first, sizes the storage from the counts and fills it, after which the
 * mesh is prepared or merged. New meshes are built in local objects and moved into the caller's at
 * the end, so a refusal on the way leaves the caller's mesh alone.
 */
#include "io/object_loader.h"

#include <cstring>
#include <new>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "geometry/vector_ops.h"
#include "io/file_3ds.h"
#include "io/file_asc.h"
#include "io/file_replace.h"
#include "io/mesh_exchange.h"
#include "io/mesh_formats.h"

namespace brandlow {

ObjectKind object_kind_of(std::span<const uint8_t> bytes) {
  // The size is tested first so that both bytes exist; a file of no or one byte counts as ASC.
  const bool tds = bytes.size() >= 2 && (bytes[0] | (bytes[1] << 8)) == chunk_main;
  return tds ? ObjectKind::tds : ObjectKind::asc;
}

FileResult read_object_file(const std::string& path, ObjectFile& file) {
  std::vector<uint8_t> bytes;
  const FileResult read = read_whole_file(path, bytes);
  if (!read) return read;
  const ObjectKind kind = object_kind_of(bytes);
  const std::optional<MeshFormat> format = mesh_format_of(path);
  // The content wins over the name: a file called "a.obj" that starts with the bytes 0x4D 0x4D is
  // kept as 3DS. A name outside the table falls through to ASC.
  if (kind == ObjectKind::tds || !format || !exchanged_format(*format)) {
    file.kind = kind;
    file.bytes.swap(bytes);
    file.triangles = {};
    file.last_path = path;
    return {};
  }
  ObjectTriangles triangles;
  std::string reason;
  if (!decode_mesh(bytes, *format, path, triangles, reason)) {
    return reason.empty() ? FileResult{"the mesh library could not read it"} : FileResult::in_words(reason);
  }
  file.kind = ObjectKind::exchanged;
  file.bytes = {};
  file.triangles = std::move(triangles);
  file.last_path = path;
  return {};
}

MeshCounts count_object(const ObjectFile& file) {
  const uint8_t* bytes = file.bytes.data();
  const std::size_t length = file.bytes.size();
  switch (file.kind) {
    case ObjectKind::tds:
      return count_3ds(bytes, length);
    case ObjectKind::asc:
      return count_asc(bytes, length);
    case ObjectKind::exchanged:
      break;
  }
  const std::vector<Vec3>& vertices = file.triangles.vertices;
  const std::vector<Face>& faces = file.triangles.faces;
  // The sizes are limited before they are narrowed to 16 bits below, where 65536 would turn into
  // 0.
  if (vertices.size() > max_mesh_count || faces.size() > max_mesh_count) return refused_because(too_many_reason);
  if (vertices.empty() || faces.empty()) return refused_because(no_face_reason);
  if (!faces_in_range(faces.data(), faces.size(), vertices.size())) return refused_because(bad_index_reason);
  return {static_cast<uint16_t>(vertices.size()), static_cast<uint16_t>(faces.size())};
}

MeshCounts load_geometry(const ObjectFile& file, Vec3* vertices, Face* faces) {
  const uint8_t* bytes = file.bytes.data();
  const std::size_t length = file.bytes.size();
  switch (file.kind) {
    case ObjectKind::tds:
      return load_3ds(bytes, length, vertices, faces);
    case ObjectKind::asc:
      return load_asc(bytes, length, vertices, faces);
    case ObjectKind::exchanged:
      break;
  }
  // Counting again repeats the limit and index checks before anything is copied. The caller's
  // storage must have been sized from this same, unchanged file.
  const MeshCounts counts = count_object(file);
  if (counts.refused()) return counts;
  std::memcpy(static_cast<void*>(vertices), file.triangles.vertices.data(),
              12 * std::size_t{counts.vertices});
  std::memcpy(static_cast<void*>(faces), file.triangles.faces.data(), 6 * std::size_t{counts.faces});
  // The mark goes right behind the last position, into the room the storage has beyond its 12
  // bytes a vertex.
  put_end_mark(vertices + counts.vertices);
  return counts;
}

namespace {

// A refused file's reason (every refusal of the readers carries one).
FileResult refused_file(const MeshCounts& counts) {
  return {counts.refusal != nullptr ? counts.refusal : "not a mesh the program reads"};
}

}  // namespace

FileResult read_object_mesh(const ObjectFile& file, Mesh& part) {
  const MeshCounts counts = count_object(file);
  if (counts.refused()) return refused_file(counts);
  Mesh read;
  read.vertex_count = counts.vertices;
  read.face_count = counts.faces;
  if (!allocate_mesh(read, AllocateMode::full)) return {not_enough_memory};
  // Loading may still refuse what counting accepted; `read` is then dropped and `part` stays as it
  // was.
  const MeshCounts loaded = load_geometry(file, read.vertex_array.data(), read.face_array.data());
  if (loaded.refused()) return refused_file(loaded);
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
  // The sums are tested before they are narrowed: 40000 and 30000 vertices make 70000, which 16
  // bits would store as 4464.
  if (old_vertices + fn > max_mesh_count || old_faces + ff > max_mesh_count) return {does_not_fit_reason};
  Mesh next;
  next.vertex_count = static_cast<uint16_t>(old_vertices + fn);
  next.face_count = static_cast<uint16_t>(old_faces + ff);
  if (!allocate_mesh(next, AllocateMode::full)) return {not_enough_memory};
  Vec3* vertices = next.vertex_array.data();
  Face* faces = next.face_array.data();
  std::memcpy(static_cast<void*>(vertices), mesh.vertex_array.data(), 12 * std::size_t{old_vertices});
  // Works on the copy in `next`, so the current mesh keeps its own positions if a later step
  // fails.
  fit_to_unit_cube(vertices, old_vertices);
  std::memcpy(static_cast<void*>(faces), mesh.face_array.data(), 6 * std::size_t{old_faces});
  std::memcpy(static_cast<void*>(vertices + old_vertices), part.vertex_array.data(), 12 * std::size_t{fn});
  fit_to_unit_cube(vertices + old_vertices, fn);
  std::memcpy(static_cast<void*>(faces + old_faces), part.face_array.data(), 6 * std::size_t{ff});
  // The current vertices keep their places, so only the part's faces shift: behind 8 current
  // vertices, the part's index 2 becomes 10.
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
    // Taken before `part` is moved or merged, so a refused merge still reports what the file held.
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
  // Comes last, once the mesh has changed. After a merge the kept file is the added one alone, so
  // loading from it gives that object and not the joined pair.
  kept = std::move(file);
  return result;
}

}  // namespace brandlow
