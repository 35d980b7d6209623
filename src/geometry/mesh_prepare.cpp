#include "geometry/mesh_prepare.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/vector_ops.h"

namespace brandlow {

void prepare_mesh(Mesh& mesh, uint8_t texture_mapping) {
  fit_to_unit_cube(mesh.vertex_array.data(), mesh.vertex_count);
  compute_face_normals(mesh);
  compute_vertex_normals(mesh);
  compute_texture_coords(mesh, texture_mapping);
  mesh.edge_count = build_edge_list(mesh.face_array.data(), mesh.face_count, mesh.edge_list.data());
}

void compute_face_normals(Mesh& mesh) {
  compute_face_normals(mesh.vertex_array.data(), mesh.face_array.data(), mesh.face_count,
                       mesh.face_normals.data());
}

Vec3 face_normal_of(const Vec3* vertices, const Face& face) {
  const Vec3& a = vertices[face.i0];
  const Vec3& b = vertices[face.i1];
  const Vec3& c = vertices[face.i2];
  Vec3 n = vec_cross(vec_sub(a, b), vec_sub(b, c));
  vec_normalize(n);
  return n;
}

namespace {

bool is_zero(const Vec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

void compute_face_normals(const Vec3* vertices, const Face* faces, std::size_t face_count,
                          Vec3* face_normals) {
  for (std::size_t j = 0; j < face_count; ++j) {
    const Vec3 n = face_normal_of(vertices, faces[j]);
    face_normals[j] = is_zero(n) ? degenerate_normal : n;
  }
}

void compute_vertex_normals(Mesh& mesh) {
  compute_vertex_normals(mesh.vertex_array.data(), mesh.face_array.data(), mesh.face_count,
                         mesh.face_normals.data(), mesh.vertex_count, mesh.vertex_normals.data());
}

void compute_vertex_normals(const Vec3* vertices, const Face* faces, std::size_t face_count,
                            const Vec3* face_normals, std::size_t vertex_count, Vec3* vertex_normals) {
  // One pass over the faces adds each normal to its three vertices; every
  // vertex thus receives the same additions in the same face order as a scan
  // of all faces per vertex, so the float sums are identical.
  std::vector<uint32_t> counts(vertex_count, 0);
  for (std::size_t v = 0; v < vertex_count; ++v) vertex_normals[v] = {};
  auto add = [&](uint16_t v, const Vec3& n) {
    Vec3& sum = vertex_normals[v];
    sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
    ++counts[v];
  };
  for (std::size_t j = 0; j < face_count; ++j) {
    const Face& f = faces[j];
    const Vec3& n = face_normals[j];
    // A face without area (corners that coincide or lie on a line, as the
    // weld leaves at the poles of the Bezier sets) has no direction: its
    // stand-in normal would pull its vertices towards the viewer. The test
    // is made on the positions, not on the stored normal, because a real
    // face may face exactly -z. A face naming a vertex twice has no area,
    // so the three corners below are distinct.
    if (is_zero(face_normal_of(vertices, f))) continue;
    add(f.i0, n);
    add(f.i1, n);
    add(f.i2, n);
  }
  for (std::size_t v = 0; v < vertex_count; ++v) {
    Vec3& n = vertex_normals[v];
    if (counts[v] == 0) {
      n = degenerate_normal;
      continue;
    }
    const float count = static_cast<float>(counts[v]);
    n = {n.x / count, n.y / count, n.z / count};
    vec_normalize(n);
    if (is_zero(n)) n = degenerate_normal;
  }
}

namespace {

// Nearest-even rounding into 0..511; NaN lands on 0.
uint16_t texel(float t) {
  if (!(t >= 0)) t = 0;
  if (t > 511) t = 511;
  return static_cast<uint16_t>(std::lrint(t));
}

}  // namespace

MapCoords texture_coords_of(const Vec3& p, uint8_t texture_mapping) {
  switch (static_cast<TextureMapping>(texture_mapping)) {
    case TextureMapping::plane_xy:
      return {texel(256 * p.x + 256), texel(256 * p.y + 256)};
    case TextureMapping::plane_xz:
      return {texel(256 * p.y + 256), texel(256 * p.z + 256)};
    case TextureMapping::plane_yz:
      return {texel(256 * p.z + 256), texel(256 * p.y + 256)};
    default: {
      constexpr float pi = std::numbers::pi_v<float>;
      const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      return {texel(256 * std::atan2(p.x, p.z) / (2 * pi) + 256),
              texel(256 * std::atan2(p.y, length) / pi + 256)};
    }
  }
}

void compute_texture_coords(Mesh& mesh, uint8_t texture_mapping) {
  const Vec3* vertices = mesh.vertex_array.data();
  MapCoords* coords = mesh.texture_coords.data();
  for (std::size_t v = 0; v < mesh.vertex_count; ++v)
    coords[v] = texture_coords_of(vertices[v], texture_mapping);
}

std::size_t edge_slot(uint32_t key, unsigned table_bits) {
  // A full 64-bit mix (the finaliser of MurmurHash3): every key bit reaches
  // every bit of the result, so keys that differ only in their upper half
  // (the edges of a hub numbered last) spread as well as keys that differ
  // in their lower half. The low bits of a plain product depend on the low
  // key bits alone and put all edges of such a hub into a few slots.
  uint64_t x = key;
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53u;
  x ^= x >> 33;
  return static_cast<std::size_t>(x >> (64 - table_bits));
}

uint32_t build_edge_list(const Face* faces, std::size_t face_count, Edge* list) {
  // Open-addressing set of undirected keys (low index high, high index low),
  // at most half full. Bit 32 marks a used slot, so every key is possible.
  unsigned bits = 4;
  while ((std::size_t{1} << bits) < 6 * face_count) ++bits;
  const std::size_t size = std::size_t{1} << bits;
  std::vector<uint64_t> table(size, 0);
  const std::size_t mask = size - 1;
  uint32_t n = 0;
  auto add = [&](uint16_t p, uint16_t q) {
    const uint32_t low = p < q ? p : q, high = p < q ? q : p;
    const uint64_t key = (uint64_t{1} << 32) | (low << 16) | high;
    std::size_t slot = edge_slot(static_cast<uint32_t>(key), bits);
    while (table[slot] != 0) {
      if (table[slot] == key) return;
      slot = (slot + 1) & mask;
    }
    table[slot] = key;
    list[n++] = {p, q};
  };
  for (std::size_t j = 0; j < face_count; ++j) {
    const Face& f = faces[j];
    add(f.i0, f.i1);
    add(f.i1, f.i2);
    add(f.i2, f.i0);
  }
  return n;
}

}  // namespace brandlow
