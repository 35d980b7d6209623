// The weld: a grid of cells a little wider than the tolerance, so every
// earlier vertex within reach of a new one lies in one of the 27 cells around
// it. Each cell keeps a list of the vertices still alive in it; a vertex that
// merges leaves its list. Cells are found by binary search in the sorted keys.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/bezier.h"

namespace brandlow {
namespace {

constexpr int64_t cell_limit = int64_t{1} << 20;  // cell coordinates lie in [-limit, limit)

bool finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The merge test, exactly as the float comparisons of the pairwise scan.
bool within_reach(const Vec3& w, const Vec3& k, float t) {
  return w.x - t < k.x && k.x <= w.x + t && w.y - t < k.y && k.y <= w.y + t && w.z - t < k.z &&
         k.z <= w.z + t;
}

int64_t cell_coordinate(float x, double cell) {
  const double c = std::floor(static_cast<double>(x) / cell);
  if (!(c >= static_cast<double>(-cell_limit))) return -cell_limit;
  if (c >= static_cast<double>(cell_limit - 1)) return cell_limit - 1;
  return static_cast<int64_t>(c);
}

uint64_t pack_cell(int64_t x, int64_t y, int64_t z) {
  return (static_cast<uint64_t>(x + cell_limit) << 42) | (static_cast<uint64_t>(y + cell_limit) << 21) |
         static_cast<uint64_t>(z + cell_limit);
}

// For every vertex the later vertex it merged into (itself when it survives).
std::vector<uint32_t> merge_targets(const Vec3* vertices, uint32_t n, float t) {
  std::vector<uint32_t> target(n);
  for (uint32_t i = 0; i < n; ++i) target[i] = i;
  if (!(t > 0.0f) || n < 2) return target;

  // The float comparisons reach up to half an ulp of the coordinates beyond
  // t; the cell covers that with a margin.
  float largest = 0.0f;
  for (uint32_t i = 0; i < n; ++i) {
    if (!finite(vertices[i])) continue;
    largest =
        std::max({largest, std::fabs(vertices[i].x), std::fabs(vertices[i].y), std::fabs(vertices[i].z)});
  }
  const double cell = 1.01 * (static_cast<double>(t) + std::ldexp(static_cast<double>(largest) + t, -23));

  struct CellCoords {
    int64_t x, y, z;
  };
  std::vector<CellCoords> coords(n);
  std::vector<uint64_t> keys;
  keys.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (!finite(vertices[i])) continue;
    coords[i] = {cell_coordinate(vertices[i].x, cell), cell_coordinate(vertices[i].y, cell),
                 cell_coordinate(vertices[i].z, cell)};
    keys.push_back(pack_cell(coords[i].x, coords[i].y, coords[i].z));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  auto find_cell = [&keys](uint64_t key) -> int64_t {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    return it != keys.end() && *it == key ? it - keys.begin() : -1;
  };

  constexpr int32_t none = -1;
  std::vector<int32_t> head(keys.size(), none), next(n, none), prev(n, none);
  for (uint32_t i = 0; i < n; ++i) {
    const Vec3& w = vertices[i];
    if (!finite(w)) continue;  // NaN and infinity fail every comparison
    const CellCoords c = coords[i];
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const int64_t x = c.x + dx, y = c.y + dy, z = c.z + dz;
          if (x < -cell_limit || x >= cell_limit || y < -cell_limit || y >= cell_limit || z < -cell_limit ||
              z >= cell_limit)
            continue;
          const int64_t id = find_cell(pack_cell(x, y, z));
          if (id < 0) continue;
          for (int32_t j = head[id]; j != none;) {
            const int32_t after = next[j];
            if (within_reach(w, vertices[j], t)) {
              target[j] = i;
              if (prev[j] != none)
                next[prev[j]] = after;
              else
                head[id] = after;
              if (after != none) prev[after] = prev[j];
            }
            j = after;
          }
        }
      }
    }
    const int64_t own = find_cell(pack_cell(c.x, c.y, c.z));
    next[i] = head[own];
    prev[i] = none;
    if (head[own] != none) prev[head[own]] = static_cast<int32_t>(i);
    head[own] = static_cast<int32_t>(i);
  }
  return target;
}

}  // namespace

void weld_vertices(Vec3* vertices, uint16_t& vertex_count, Face* faces, std::size_t face_count, float t) {
  const uint32_t n = vertex_count;
  std::vector<uint32_t> target = merge_targets(vertices, n, t);

  // Follow each merge chain to its end (targets only point forward), and
  // number the survivors in order.
  std::vector<uint16_t> new_index(n);
  uint16_t kept = 0;
  for (uint32_t v = 0; v < n; ++v) {
    if (target[v] != v) continue;
    new_index[v] = kept;
    vertices[kept++] = vertices[v];
  }
  for (uint32_t v = n; v-- > 0;) {
    if (target[v] != v) target[v] = target[target[v]];
  }
  auto renumber = [&](uint16_t& index) {
    if (index < n) index = new_index[target[index]];
  };
  for (std::size_t f = 0; f < face_count; ++f) {
    renumber(faces[f].i0);
    renumber(faces[f].i1);
    renumber(faces[f].i2);
  }
  vertex_count = kept;
}

void weld_vertices(Mesh& mesh, float t) {
  weld_vertices(mesh.vertex_array.data(), mesh.vertex_count, mesh.face_array.data(), mesh.face_count, t);
}

}  // namespace brandlow
