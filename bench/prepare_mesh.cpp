// prepare_mesh on grids of 1k to 65k faces: the fit, both normal passes,
// the texture coordinates and the edge list. And on a fan of 65,000 faces
// around one hub, numbered first or last: every hub edge shares a vertex,
// the case a weak edge hash piles into a few slots.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "geometry/mesh_prepare.h"

namespace brandlow {
namespace {

// A side x side grid of quads on a bumpy sheet: about 2 side^2 faces.
Mesh grid_mesh(int faces) {
  int side = 1;
  while (2 * (side + 1) * (side + 1) <= faces) ++side;
  Mesh mesh;
  mesh.vertex_count = static_cast<uint16_t>((side + 1) * (side + 1));
  mesh.face_count = static_cast<uint16_t>(faces);
  allocate_mesh(mesh, AllocateMode::full);
  for (int y = 0; y <= side; ++y)
    for (int x = 0; x <= side; ++x)
      mesh.vertex_array[y * (side + 1) + x] = {static_cast<float>(x), static_cast<float>(y), 0.1f * ((x * y) % 7)};
  int j = 0;
  for (int y = 0; y < side && j < faces; ++y)
    for (int x = 0; x < side && j < faces; ++x) {
      const uint16_t a = static_cast<uint16_t>(y * (side + 1) + x), b = static_cast<uint16_t>(a + side + 1);
      mesh.face_array[j++] = {a, static_cast<uint16_t>(a + 1), b};
      if (j < faces) mesh.face_array[j++] = {static_cast<uint16_t>(a + 1), static_cast<uint16_t>(b + 1), b};
    }
  for (; j < faces; ++j) mesh.face_array[j] = mesh.face_array[j % (2 * side)];
  return mesh;
}

void BM_prepare_mesh(benchmark::State& state) {
  Mesh mesh = grid_mesh(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    prepare_mesh(mesh, 3);
    benchmark::DoNotOptimize(mesh.edge_count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_prepare_mesh)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(65000)->Unit(benchmark::kMillisecond);

// A disc of `faces` triangles (hub, rim k, rim k + 1) with the hub vertex
// numbered 0 or faces + 1.
Mesh fan_mesh(int faces, bool hub_first) {
  Mesh mesh;
  mesh.vertex_count = static_cast<uint16_t>(faces + 2);
  mesh.face_count = static_cast<uint16_t>(faces);
  allocate_mesh(mesh, AllocateMode::full);
  const uint16_t hub = hub_first ? 0 : static_cast<uint16_t>(faces + 1), rim = hub_first ? 1 : 0;
  mesh.vertex_array[hub] = {0, 0, 0};
  for (int k = 0; k <= faces; ++k) {
    const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(faces + 1);
    mesh.vertex_array[rim + k] = {std::cos(angle), std::sin(angle), 0};
  }
  for (int j = 0; j < faces; ++j)
    mesh.face_array[j] = {hub, static_cast<uint16_t>(rim + j), static_cast<uint16_t>(rim + j + 1)};
  return mesh;
}

void BM_prepare_mesh_fan(benchmark::State& state) {
  const bool hub_first = state.range(0) == 0;
  state.SetLabel(hub_first ? "hub first" : "hub last");
  Mesh mesh = fan_mesh(65000, hub_first);
  for (auto _ : state) {
    prepare_mesh(mesh, 3);
    benchmark::DoNotOptimize(mesh.edge_count);
  }
  state.SetItemsProcessed(state.iterations() * 65000);
}
BENCHMARK(BM_prepare_mesh_fan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brandlow
