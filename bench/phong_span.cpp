// Per-pixel cost of the float spans (Phong, textured Phong, glass, textured
// glass, weighted transparency) over one 1024-pixel row, and of the lighting
// kernel against its scalar twin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include "raster/float_lighting.h"
#include "raster/glass.h"
#include "raster/phong.h"

namespace brandlow {
namespace {

// Also the number of normals lit per pass in the lighting benchmarks, so their item rates compare
// with the spans'.
constexpr int32_t row_width = 1024;

// Buffers and inputs for one benchmark run. The target is two rows high and the benchmarks draw
// into row 1, which starts at element row_width of the frame.
struct SpanBench {
  std::vector<uint32_t> frame = std::vector<uint32_t>(row_width * 2, 0);
  std::vector<uint32_t> depth = std::vector<uint32_t>(row_width * 2 * 4, depth_clear_float_bits);
  std::vector<uint32_t> texture = std::vector<uint32_t>(512 * 512);
  PixelLightTable lights = default_pixel_light_table();
  // _mm_set_ps takes the highest lane first, so the lanes in memory order are (-0.4, 0.3, -0.9, 0)
  // and (2, 10, 20, 0).
  FloatSpanEnd a{0, {_mm_set_ps(0, -0.9f, 0.3f, -0.4f), _mm_set_ps(0, 20.0f, 10.0f, 2.0f)}};
  FloatSpanEnd b{row_width, {_mm_set_ps(0, -0.5f, -0.6f, 0.5f), _mm_set_ps(0, 400.0f, 480.0f, 3.0f)}};
  Band band{0, 2, 0, row_width};

  // The lights are filled by their initialiser before this body normalises them, and this happens
  // once, outside the timed loop. The fixed seed gives the same texels on each run.
  SpanBench() {
    normalise_pixel_lights(lights);
    std::mt19937 random(1);
    for (uint32_t& t : texture) t = random() & 0x00FFFFFF;
  }
  RasterTarget target() { return RasterTarget{frame.data(), depth.data(), row_width, 2, row_width}; }
};

// The bench is built before the loop, so its setup is not timed. The depth refill is inside it, so
// results with reset_depth include writing 1024 words per pass. The frame is not cleared between
// passes.
template <class Draw>
void run_span(benchmark::State& state, Draw&& draw, bool reset_depth) {
  SpanBench bench;
  for (auto _ : state) {
    // The depth-tested spans would write nothing after the first pass.
    if (reset_depth) std::fill_n(bench.depth.begin() + row_width, row_width, depth_clear_float_bits);
    draw(bench);
    benchmark::DoNotOptimize(bench.frame.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * row_width);
}

void phong(benchmark::State& state) {
  run_span(
      state, [](SpanBench& s) { draw_phong_span(s.target(), s.band, 1, s.a, s.b, s.lights); }, true);
}
void phong_textured(benchmark::State& state) {
  run_span(
      state,
      [](SpanBench& s) {
        draw_phong_textured_span(s.target(), s.band, 1, s.a, s.b, s.texture.data(), s.lights);
      },
      true);
}
// No depth refill here, so unlike the phong figures this one times the span call alone. Each pass
// starts from the pixels the last one left.
void glass(benchmark::State& state) {
  run_span(
      state, [](SpanBench& s) { draw_glass_span(s.target(), s.band, 1, s.a, s.b, s.lights); }, false);
}
void glass_textured(benchmark::State& state) {
  run_span(
      state,
      [](SpanBench& s) {
        draw_glass_textured_span(s.target(), s.band, 1, s.a, s.b, s.texture.data(), s.lights);
      },
      false);
}
void weighted(benchmark::State& state) {
  run_span(
      state,
      [](SpanBench& s) { draw_weighted_span(s.target(), s.band, 1, s.a, s.b, s.texture.data(), s.lights); },
      false);
}
BENCHMARK(phong)->Name("span/phong");
BENCHMARK(phong_textured)->Name("span/phong_textured");
BENCHMARK(glass)->Name("span/glass");
BENCHMARK(glass_textured)->Name("span/glass_textured");
BENCHMARK(weighted)->Name("span/weighted");

// The lighting kernel alone, SIMD and scalar, on a stream of normals.
template <bool simd>
void lighting(benchmark::State& state) {
  SpanBench bench;
  // _mm_load_ps requires a 16-byte aligned address, hence the alignas.
  alignas(16) float n[4] = {0.1f, -0.2f, -0.9f, 0.0f};
  for (auto _ : state) {
    for (int i = 0; i < row_width; ++i) {
      // Moving x keeps the input from being a constant the compiler could light once and reuse. It
      // goes from 0.1 to about 0.2 over the first row and carries on from there in the next pass.
      n[0] += 1e-4f;
      // Chosen at compile time, so the loop has no branch for it. Both variants include packing
      // the colour, which keeps the two timings comparable.
      if constexpr (simd) {
        benchmark::DoNotOptimize(pack_colour(light_colour<phong_rule>(_mm_load_ps(n), bench.lights, true)));
      } else {
        float colour[4];
        light_colour_scalar<phong_rule>(n, bench.lights, true, colour);
        benchmark::DoNotOptimize(pack_colour_scalar(colour));
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * row_width);
}
BENCHMARK(lighting<true>)->Name("lighting/simd");
BENCHMARK(lighting<false>)->Name("lighting/scalar");

}  // namespace
}  // namespace brandlow
