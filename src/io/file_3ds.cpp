#include "io/file_3ds.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "io/file_replace.h"

namespace brandlow {

namespace {

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t read32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Positions are 64-bit so that no sum of a position and a chunk length wraps.
class ChunkWalk {
 public:
  ChunkWalk(const uint8_t* bytes, std::size_t length) : bytes_(bytes), end_(length) {}

  // The chunk with `id` at or after `position`, stepping over others by their
  // lengths; nothing when the end or a chunk shorter than its header comes
  // first.
  std::optional<uint64_t> search(uint64_t position, uint16_t id) const {
    while (position + 6 <= end_) {
      const uint32_t length = read32(bytes_ + position + 2);
      if (length < 6) return std::nullopt;
      if (read16(bytes_ + position) == id) return position;
      position += length;
    }
    return std::nullopt;
  }

  // A list chunk at `position`: its 16-bit count and where its records
  // start, if all `record_bytes`-sized records lie inside the file.
  std::optional<uint64_t> list(uint64_t position, uint64_t record_bytes, uint16_t& count) const {
    if (position + 8 > end_) return std::nullopt;
    count = read16(bytes_ + position + 6);
    if (position + 8 + record_bytes * count > end_) return std::nullopt;
    return position + 8;
  }

  // True when the file is one 3DS main chunk, as long as the file.
  bool whole() const { return end_ >= 6 && read16(bytes_) == chunk_main && read32(bytes_ + 2) == end_; }

  // Calls on_vertices(records, n) and on_faces(records, m) for every mesh.
  template <class OnVertices, class OnFaces>
  void run(OnVertices on_vertices, OnFaces on_faces) const {
    if (!whole()) return;
    std::optional<uint64_t> at = search(6, chunk_mesh_data);
    if (!at) return;
    uint64_t position = *at + 6;
    for (;;) {
      if (!(at = search(position, chunk_named_object))) return;
      position = *at + 6;
      while (position < end_ && bytes_[position] != 0) ++position;
      if (position >= end_) return;
      ++position;  // past the name's NUL
      if (!(at = search(position, chunk_triangle_mesh))) return;
      position = *at + 6;
      uint16_t n = 0, m = 0;
      if (!(at = search(position, chunk_vertex_list)) || !(at = list(*at, 12, n))) return;
      on_vertices(bytes_ + *at, n);
      position = *at + 12 * uint64_t{n};
      if (!(at = search(position, chunk_face_list)) || !(at = list(*at, 8, m))) return;
      on_faces(bytes_ + *at, m);
      // The next object is searched from the face list's own sub-chunks on,
      // in file order.
      position = *at + 8 * uint64_t{m};
    }
  }

 private:
  const uint8_t* bytes_;
  uint64_t end_;
};

}  // namespace

MeshCounts count_3ds(const uint8_t* bytes, std::size_t length) {
  const ChunkWalk walk(bytes, length);
  if (!walk.whole()) return refused_because("a damaged 3DS file: its main chunk is not the whole file");
  uint64_t vertices = 0, faces = 0;
  walk.run([&](const uint8_t*, uint16_t n) { vertices += n; },
           [&](const uint8_t*, uint16_t m) { faces += m; });
  if (vertices > max_mesh_count || faces > max_mesh_count) return refused_because(too_many_reason);
  // One vertex is a mesh too: "rm unu ver" leaves one where every face
  // names the same vertex, and the files saved from it are read again.
  if (vertices == 0 || faces == 0) return refused_because(no_face_reason);
  // Every coordinate must be a finite number (one NaN or infinity would
  // spoil the fit of a whole axis), and every index, offset by its mesh's
  // first vertex, must name a vertex.
  uint64_t base = 0, next_base = 0;
  const char* refusal = nullptr;
  walk.run(
      [&](const uint8_t* records, uint16_t n) {
        base = next_base;
        next_base += n;
        for (uint32_t k = 0; k < 3u * n; ++k)
          if (!std::isfinite(std::bit_cast<float>(read32(records + 4 * k)))) refusal = not_finite_reason;
      },
      [&](const uint8_t* records, uint16_t m) {
        for (uint32_t j = 0; j < m; ++j)
          for (int k = 0; k < 3; ++k)
            if (base + read16(records + 8 * j + 2 * k) >= vertices) refusal = bad_index_reason;
      });
  if (refusal != nullptr) return refused_because(refusal);
  return {static_cast<uint16_t>(vertices), static_cast<uint16_t>(faces)};
}

MeshCounts load_3ds(const uint8_t* bytes, std::size_t length, Vec3* vertices, Face* faces) {
  const MeshCounts counts = count_3ds(bytes, length);
  if (counts.refused()) return counts;
  uint32_t vertex_total = 0, face_total = 0, base = 0;
  ChunkWalk(bytes, length)
      .run(
          [&](const uint8_t* records, uint16_t n) {
            std::memcpy(static_cast<void*>(vertices + vertex_total), records, 12 * std::size_t{n});
            base = vertex_total;
            vertex_total += n;
            put_end_mark(vertices + vertex_total);
          },
          [&](const uint8_t* records, uint16_t m) {
            for (uint32_t j = 0; j < m; ++j, ++face_total) {
              const uint8_t* r = records + 8 * j;
              faces[face_total] = {static_cast<uint16_t>(read16(r) + base), static_cast<uint16_t>(read16(r + 2) + base),
                                   static_cast<uint16_t>(read16(r + 4) + base)};
            }
          });
  return counts;
}

namespace {

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t size) : bytes_(size) {}
  void u16(uint32_t value) {
    bytes_[at_++] = static_cast<uint8_t>(value);
    bytes_[at_++] = static_cast<uint8_t>(value >> 8);
  }
  void u32(uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  }
  void u8(uint8_t value) { bytes_[at_++] = value; }
  void f32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    u32(bits);
  }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> build_3ds(const Vec3* vertices, uint16_t vertex_count, const Face* faces,
                               uint16_t face_count) {
  const uint32_t n = vertex_count, m = face_count;
  const uint32_t length = 41 + 12 * n + 8 * m;
  ByteWriter out(length);
  out.u16(chunk_main);
  out.u32(length);
  out.u16(chunk_mesh_data);
  out.u32(length - 6);
  out.u16(chunk_named_object);
  out.u32(length - 12);
  out.u8(0);  // empty name
  out.u16(chunk_triangle_mesh);
  out.u32(length - 19);
  out.u16(chunk_vertex_list);
  out.u32(8 + 12 * n);
  out.u16(n);
  for (uint32_t v = 0; v < n; ++v) {
    out.f32(vertices[v].x);
    out.f32(vertices[v].y);
    out.f32(vertices[v].z);
  }
  out.u16(chunk_face_list);
  out.u32(8 + 8 * m);
  out.u16(m);
  for (uint32_t j = 0; j < m; ++j) {
    out.u16(faces[j].i0);
    out.u16(faces[j].i1);
    out.u16(faces[j].i2);
    out.u16(0);  // flags
  }
  return out.take();
}

FileResult write_3ds(const std::string& path, const Mesh& mesh) {
  if ((mesh.vertex_count > 0 && mesh.screen_vertices.empty()) ||
      (mesh.face_count > 0 && mesh.face_array.empty()))
    return {"no object to write"};
  std::vector<uint8_t> bytes;
  try {
    bytes =
        build_3ds(mesh.screen_vertices.data(), mesh.vertex_count, mesh.face_array.data(), mesh.face_count);
  } catch (const std::bad_alloc&) {
    return {not_enough_memory};
  }
  return write_file_replacing(path, bytes);
}

}  // namespace brandlow
