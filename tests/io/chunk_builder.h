// Hand-made 3DS byte streams for the reader tests: nested chunks whose
// lengths are computed, so a test states only the structure it needs.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "geometry/mesh.h"

namespace brandlow::test {

using Bytes = std::vector<uint8_t>;

// The low byte goes first and bits above the sixteenth are dropped: 0x1234 becomes 34 12, and a
// count of 65536 would be stored as 0.
inline void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

inline Bytes chunk(uint16_t id, std::initializer_list<Bytes> parts) {
  Bytes body;
  for (const Bytes& part : parts) body.insert(body.end(), part.begin(), part.end());
  Bytes out;
  put16(out, id);
  // The stored length includes the chunk's own header, 2 bytes of id and 4 of length, so an empty
  // chunk says 6. Nested chunks arrive here already built, so an outer length covers their headers
  // too.
  put32(out, static_cast<uint32_t>(body.size() + 6));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes vertex_list(const std::vector<Vec3>& vertices) {
  Bytes body;
  put16(body, static_cast<uint32_t>(vertices.size()));
  for (const Vec3& v : vertices)
    for (float f : {v.x, v.y, v.z}) {
      uint32_t bits;
      // Copying the bits keeps the float exact: 1.0f is stored as 00 00 80 3F.
      std::memcpy(&bits, &f, 4);
      put32(body, bits);
    }
  return chunk(0x4110, {body});
}

inline Bytes face_list(const std::vector<Face>& faces, std::initializer_list<Bytes> sub_chunks = {}) {
  Bytes body;
  put16(body, static_cast<uint32_t>(faces.size()));
  for (const Face& f : faces) {
    put16(body, f.i0);
    put16(body, f.i1);
    put16(body, f.i2);
    put16(body, 7);  // flags, dropped by the reader
  }
  // Sub-chunks follow the last face inside the same body, so the face list's length covers them
  // while its face count does not.
  for (const Bytes& sub : sub_chunks) body.insert(body.end(), sub.begin(), sub.end());
  return chunk(0x4120, {body});
}

// The + 1 takes in the terminating zero, which marks where the name ends and the next chunk
// begins.
inline Bytes name(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }

inline Bytes mesh_object(const char* object_name, const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
  return chunk(0x4000, {name(object_name), chunk(0x4100, {vertex_list(vertices), face_list(faces)})});
}

inline Bytes file_3ds(std::initializer_list<Bytes> objects) {
  Bytes mesh_data;
  for (const Bytes& object : objects) mesh_data.insert(mesh_data.end(), object.begin(), object.end());
  return chunk(0x4D4D, {chunk(0x0002, {Bytes{3, 0, 0, 0}}), chunk(0x3D3D, {mesh_data})});
}

inline const std::vector<Vec3> triangle_vertices = {{1, 2, 3}, {4, 5, 6}, {7, 8, -9}};
inline const std::vector<Face> triangle_faces = {{0, 1, 2}};

}  // namespace brandlow::test
