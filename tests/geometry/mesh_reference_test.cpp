// The fast vertex-normal pass and edge list against the straightforward
// quadratic definitions, bit for bit, on random meshes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "geometry/mesh_prepare.h"
#include "geometry/vector_ops.h"

namespace brandlow {
namespace {

// A face has area when its cross product has a direction.
bool has_area(const std::vector<Vec3>& vertices, const Face& f) {
  const Vec3 a = vertices[f.i0], b = vertices[f.i1], c = vertices[f.i2];
  Vec3 n = vec_cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - b.x, c.y - b.y, c.z - b.z});
  vec_normalize(n);
  return n.x != 0 || n.y != 0 || n.z != 0;
}

// For every vertex, scan all faces in order; a face counts once, and only
// when it has area.
std::vector<Vec3> reference_vertex_normals(const std::vector<Vec3>& vertices, const std::vector<Face>& faces,
                                           const std::vector<Vec3>& face_normals, std::size_t vertex_count) {
  std::vector<Vec3> normals(vertex_count);
  for (std::size_t v = 0; v < vertex_count; ++v) {
    Vec3 sum;
    uint32_t count = 0;
    for (std::size_t j = 0; j < faces.size(); ++j) {
      if (!has_area(vertices, faces[j])) continue;
      if (faces[j].i0 == v || faces[j].i1 == v || faces[j].i2 == v) {
        sum = {sum.x + face_normals[j].x, sum.y + face_normals[j].y, sum.z + face_normals[j].z};
        ++count;
      }
    }
    if (count == 0) {
      normals[v] = degenerate_normal;
      continue;
    }
    const float c = static_cast<float>(count);
    Vec3 n = {sum.x / c, sum.y / c, sum.z / c};
    vec_normalize(n);
    if (n.x == 0 && n.y == 0 && n.z == 0) n = degenerate_normal;
    normals[v] = n;
  }
  return normals;
}

std::vector<Edge> reference_edge_list(const std::vector<Face>& faces) {
  std::vector<Edge> list;
  auto add = [&](uint16_t p, uint16_t q) {
    for (const Edge& e : list)
      if ((e.first == p && e.second == q) || (e.first == q && e.second == p)) return;
    list.push_back({p, q});
  };
  for (const Face& f : faces) {
    add(f.i0, f.i1);
    add(f.i1, f.i2);
    add(f.i2, f.i0);
  }
  return list;
}

TEST(MeshReference, FastPassesMatchQuadraticDefinitionsBitForBit) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> coordinate(-1, 1);
  for (const uint16_t vertex_count : {3, 8, 40, 300, 1200}) {
    std::uniform_int_distribution<int> index(0, vertex_count - 1);
    std::vector<Vec3> vertices(vertex_count);
    for (Vec3& p : vertices) p = {coordinate(random), coordinate(random), coordinate(random)};
    // Every eighth vertex sits on the line through the two before it, every
    // twelfth on its predecessor: faces through them may have no area.
    for (std::size_t v = 2; v < vertices.size(); ++v) {
      const Vec3 a = vertices[v - 2], b = vertices[v - 1];
      if (v % 8 == 0) vertices[v] = {2 * b.x - a.x, 2 * b.y - a.y, 2 * b.z - a.z};
      if (v % 12 == 0) vertices[v] = b;
    }
    std::vector<Face> faces;
    for (int j = 0; j < 2 * vertex_count; ++j) {
      const uint16_t a = static_cast<uint16_t>(index(random)), b = static_cast<uint16_t>(index(random));
      switch (j % 6) {
        case 0:  // repeats an index
          faces.push_back({a, a, b});
          break;
        case 1:  // shares the previous face's edges in the opposite direction
          faces.push_back({faces.back().i1, faces.back().i0, b});
          break;
        case 2:  // three vertices in a row: collinear or coinciding in places
          if (vertex_count >= 3 && a >= 2) {
            faces.push_back({static_cast<uint16_t>(a - 2), static_cast<uint16_t>(a - 1), a});
            break;
          }
          [[fallthrough]];
        default:
          faces.push_back({a, b, static_cast<uint16_t>(index(random))});
      }
    }
    std::vector<Vec3> face_normals(faces.size());
    compute_face_normals(vertices.data(), faces.data(), faces.size(), face_normals.data());

    std::vector<Vec3> fast(vertex_count);
    compute_vertex_normals(vertices.data(), faces.data(), faces.size(), face_normals.data(), vertex_count,
                           fast.data());
    const std::vector<Vec3> slow = reference_vertex_normals(vertices, faces, face_normals, vertex_count);
    EXPECT_EQ(std::memcmp(fast.data(), slow.data(), fast.size() * sizeof(Vec3)), 0) << vertex_count;

    std::vector<Edge> edges(3 * faces.size());
    const uint32_t count = build_edge_list(faces.data(), faces.size(), edges.data());
    const std::vector<Edge> expected = reference_edge_list(faces);
    ASSERT_EQ(count, expected.size()) << vertex_count;
    EXPECT_EQ(std::memcmp(edges.data(), expected.data(), count * sizeof(Edge)), 0) << vertex_count;
  }
}

}  // namespace
}  // namespace brandlow
