// prepare_mesh on grids of 1k to 65k faces: the fit, both normal passes,
// the texture coordinates and the edge list.
#include <benchmark/benchmark.h>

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

}  // namespace
}  // namespace brandlow
