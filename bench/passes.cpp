// Frame passes over a 1520 x 980 view: the motion blur (SIMD and its
// scalar twin) and the two depth pre-passes over a grid of faces.
#include "frame/passes.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/memory.h"

namespace brandlow {
namespace {

constexpr int32_t view_width = 1520, view_height = 980;
constexpr std::size_t view_pixels = static_cast<std::size_t>(view_width) * view_height;
// The row range comes first, then the column range.
constexpr Band whole_view{0, view_height, 0, view_width};

PageArray<uint32_t> random_frame() {
  PageArray<uint32_t> frame;
  // The size is in bytes: 1489600 pixels of 4 bytes each.
  frame.allocate(view_pixels * 4);
  // The fixed seed starts both blur variants from the same picture.
  std::mt19937 random(1);
  for (std::size_t i = 0; i < view_pixels; ++i) frame[i] = random();
  return frame;
}

// Taking the blur as a template argument gives each variant its own instance around the same loop,
// so the two timings differ by the blur alone.
template <void (*Blur)(const RasterTarget&, int)>
void motion_blur_view(benchmark::State& state) {
  PageArray<uint32_t> frame = random_frame();
  const RasterTarget target{frame.data(), nullptr, view_width, view_height, view_width};
  for (auto _ : state) {
    // The frame is not refilled between iterations: each one starts from what the last left there.
    Blur(target, 1);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(view_pixels) * 4);
}
BENCHMARK(motion_blur_view<motion_blur>)->Name("motion_blur/simd");
BENCHMARK(motion_blur_view<motion_blur_scalar>)->Name("motion_blur/scalar");

// A grid of small overlapping triangles covering the view, a few layers deep.
struct Grid {
  // Three layers of 51 * 81 vertices make 12393, within the reach of 16-bit indices, and 24000
  // faces.
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  Grid() {
    constexpr int columns = 80, rows = 50;
    std::mt19937 random(2);
    std::uniform_real_distribution<float> depth(-300.0f, 300.0f);
    for (int layer = 0; layer < 3; ++layer) {
      const auto base = static_cast<uint16_t>(vertices.size());
      for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
          // Cells are 19 by 19.6 pixels. Each layer is shifted 7 right and 5 down from the one
          // before, so the last reaches x = 1534 and y = 990, beyond the view's edges.
          vertices.push_back({c * (view_width / float(columns)) + layer * 7.0f,
                              r * (view_height / float(rows)) + layer * 5.0f, depth(random)});
        }
      }
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          // `a` is the cell's upper left corner, `b` the one to its right and `d` the one below
          // it. In the first layer, row 1 and column 2 give a = 83, b = 84 and d = 164.
          const auto a = static_cast<uint16_t>(base + r * (columns + 1) + c);
          const auto b = static_cast<uint16_t>(a + 1), d = static_cast<uint16_t>(a + columns + 1);
          faces.push_back({a, b, d});
          faces.push_back({b, static_cast<uint16_t>(d + 1), d});
        }
      }
    }
  }
  // Hands out pointers into the vectors, so the grid must outlive the mesh.
  PassMesh mesh() const {
    return {vertices.data(), static_cast<uint32_t>(vertices.size()), faces.data(),
            static_cast<uint32_t>(faces.size())};
  }
};

void nearest_depth_view(benchmark::State& state) {
  const Grid grid;
  PageArray<float> depth;
  depth.allocate(view_pixels * 4);
  for (auto _ : state) {
    state.PauseTiming();
    // Refilled with a depth far above the grid's -300 to 300. Otherwise later iterations would
    // meet the finished depths of the first and time a different case. The refill is kept off the
    // clock.
    std::fill(depth.data(), depth.data() + view_pixels, 6000.1f);
    state.ResumeTiming();
    nearest_depth_pass(grid.mesh(), RasterTarget{nullptr, depth.data(), view_width, view_height, view_width},
                       whole_view);
    benchmark::DoNotOptimize(depth.data());
  }
}
BENCHMARK(nearest_depth_view);

void four_depth_view(benchmark::State& state) {
  const Grid grid;
  PageArray<float> layers;
  // Sixteen bytes per pixel: four layers of one float each.
  layers.allocate(view_pixels * 16);
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(layers.data(), layers.data() + 4 * view_pixels, 6000.1f);
    state.ResumeTiming();
    four_depth_pass(grid.mesh(), RasterTarget{nullptr, layers.data(), view_width, view_height, view_width},
                    whole_view);
    benchmark::DoNotOptimize(layers.data());
  }
}
BENCHMARK(four_depth_view);

}  // namespace
}  // namespace brandlow
