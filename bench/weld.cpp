// The vertex weld at 1k to 65k vertices: patches of 9 x 9 vertices whose
// borders nearly meet their neighbours', as the Bezier objects give them.
// The time per vertex should stay about flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/bezier.h"

namespace brandlow {
namespace {

struct Patches {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
};

// Patches side by side on a sphere-like sheet, 81 vertices each, every
// border sample a little off the neighbour's one.
Patches patches(std::size_t vertex_count) {
  Patches p;
  std::mt19937 random(3);
  std::uniform_real_distribution<float> noise(-0.0002f, 0.0002f);
  const std::size_t patch_count = std::max<std::size_t>(1, vertex_count / 81);
  const auto per_row = static_cast<std::size_t>(std::max(1.0, std::sqrt(static_cast<double>(patch_count))));
  for (std::size_t q = 0; q < patch_count; ++q) {
    const float x0 = static_cast<float>(q % per_row), y0 = static_cast<float>(q / per_row);
    const auto base = static_cast<uint16_t>(p.vertices.size());
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j)
        p.vertices.push_back({(x0 + i / 8.0f) / per_row + noise(random),
                              (y0 + j / 8.0f) / per_row + noise(random), noise(random)});
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) {
        const auto b = static_cast<uint16_t>(base + 9 * i + j);
        p.faces.push_back({b, static_cast<uint16_t>(b + 9), static_cast<uint16_t>(b + 1)});
        p.faces.push_back(
            {static_cast<uint16_t>(b + 9), static_cast<uint16_t>(b + 10), static_cast<uint16_t>(b + 1)});
      }
    }
  }
  return p;
}

void weld(benchmark::State& state) {
  const Patches source = patches(static_cast<std::size_t>(state.range(0)));
  std::vector<Vec3> vertices = source.vertices;
  std::vector<Face> faces = source.faces;
  for (auto _ : state) {
    std::copy(source.vertices.begin(), source.vertices.end(), vertices.begin());
    std::copy(source.faces.begin(), source.faces.end(), faces.begin());
    auto count = static_cast<uint16_t>(vertices.size());
    weld_vertices(vertices.data(), count, faces.data(), faces.size(), weld_tolerances[1]);
    benchmark::DoNotOptimize(count);
  }
  state.SetComplexityN(static_cast<int64_t>(source.vertices.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(source.vertices.size()));
}
BENCHMARK(weld)->RangeMultiplier(4)->Range(1024, 65536 - 81)->Complexity();

}  // namespace
}  // namespace brandlow
