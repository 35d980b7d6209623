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

// A fan of `count` faces around one hub vertex, numbered first or last.
std::vector<Face> fan(uint16_t count, bool hub_first) {
  const uint16_t hub = hub_first ? 0 : count + 1, rim = hub_first ? 1 : 0;
  std::vector<Face> faces;
  for (uint16_t j = 0; j < count; ++j)
    faces.push_back({hub, static_cast<uint16_t>(rim + j), static_cast<uint16_t>(rim + j + 1)});
  return faces;
}

TEST(MeshReference, EdgeListOfAFanMatchesThePairwiseSearch) {
  for (const bool hub_first : {true, false}) {
    const std::vector<Face> faces = fan(3000, hub_first);
    std::vector<Edge> edges(3 * faces.size());
    const uint32_t count = build_edge_list(faces.data(), faces.size(), edges.data());
    const std::vector<Edge> expected = reference_edge_list(faces);
    ASSERT_EQ(count, expected.size()) << hub_first;
    EXPECT_EQ(std::memcmp(edges.data(), expected.data(), count * sizeof(Edge)), 0) << hub_first;
  }
}

TEST(MeshEdges, SlotsSpreadTheEdgesOfAHubNumberedFirstOrLast) {
  // The 65,000-face fan: its 65,000 hub edges, in the table build_edge_list
  // makes for it (2^19 slots). Keys that differ only in the upper or only in
  // the lower half must land in nearly as many slots as there are keys.
  constexpr uint32_t faces = 65000;
  unsigned bits = 4;
  while ((1u << bits) < 6 * faces) ++bits;
  for (const bool hub_first : {true, false}) {
    std::vector<bool> used(std::size_t{1} << bits, false);
    uint32_t distinct = 0;
    for (uint32_t rim = 1; rim <= faces; ++rim) {
      const uint32_t key = hub_first ? rim : (rim - 1) << 16 | (faces + 1);  // low << 16 | high
      const std::size_t slot = edge_slot(key, bits);
      ASSERT_LT(slot, used.size());
      if (!used[slot]) ++distinct;
      used[slot] = true;
    }
    EXPECT_GT(distinct, faces * 9 / 10) << (hub_first ? "hub first" : "hub last");
  }
}

}  // namespace
}  // namespace brandlow
