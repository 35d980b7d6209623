// Span kernels of the fixed-point families over one 1024-pixel row; items
// are pixels. Each pass is nearer than the last, so every pixel passes the
// depth test and is written.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/bump.h"
#include "raster/flat_gouraud.h"
#include "raster/mapped.h"

namespace brandlow {
namespace {

// Times single span kernels, each drawing the full width of a one-row target again and again. A
// Row holds the buffers and random images and is built before the timed loop, so its setup is not
// measured. Each pass takes a depth from the Row and passes the kernel two span ends, at x = 0 and
// x = 1024; count_pixels then turns the iterations into a pixel rate.
constexpr int32_t span_width = 1024;

// The Fixed24_8 whose raw value is v, and the Fixed24_8 of the integer v.
constexpr Fixed24_8 raw8(int32_t v) { return from_raw<Fixed24_8>(v); }
constexpr Fixed24_8 fixed(int32_t v) { return from_int<Fixed24_8>(v); }

struct Row {
  std::vector<uint32_t> frame = std::vector<uint32_t>(span_width, 0);
  std::vector<uint32_t> depth = std::vector<uint32_t>(span_width, depth_clear_fixed);
  std::vector<uint32_t> environment, texture;
  std::vector<uint8_t> bump;
  // Holds raw pointers into frame and depth, so it must be declared after them. A copy of a Row
  // would still draw into the original's buffers; use a Row where it is built.
  RasterTarget target{frame.data(), depth.data(), span_width, 1, span_width};
  Band band{0, 1, 0, span_width};
  int32_t pass = 0;

  Row() : environment(512 * 512), texture(512 * 512), bump(512 * 512) {
    std::mt19937 random(1);
    for (auto& t : environment) t = random();
    for (auto& t : texture) t = random();
    // Heights stay in 0 to 15, while the texels above use all 32 bits.
    for (auto& h : bump) h = uint8_t(random() % 16);
  }
  // A depth below every earlier pass, restarting well before the floor.
  int32_t next_depth() {
    pass = (pass + 1) % 30000;
    return 30000 - pass;
  }
};

// Call it after the timed loop, when iterations() has its final count: 1,000 passes give 1,024,000
// items.
void count_pixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * span_width);
}

// The kernel is a template argument, so the simd and scalar variants run the same body with the
// same span ends, and their times compare directly.
template <auto Span>
void gouraud_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    const Fixed24_8 d = fixed(row.next_depth());
    // The three values between x and depth change by +240, -200 and +50 across the span, so both
    // rising and falling gradients are stepped.
    Span(row.target, row.band, 0, {0, 10, 200, 40, d}, {span_width, 250, 0, 90, d + raw8(5000)});
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(gouraud_span<draw_gouraud_span>)->Name("gouraud_span/simd");
BENCHMARK(gouraud_span<draw_gouraud_span_scalar>)->Name("gouraud_span/scalar");

template <auto Span>
void flat_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    const Fixed24_8 d = fixed(row.next_depth());
    Span(row.target, row.band, 0, {0, d}, {span_width, d + raw8(5000)}, 0x336699);
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(flat_span<draw_flat_span>)->Name("flat_span/simd");
BENCHMARK(flat_span<draw_flat_span_scalar>)->Name("flat_span/scalar");

template <auto Span>
void flat_span_float(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    // These whole numbers, at most 30000, convert to float exactly. This kernel takes no band,
    // unlike the fixed-point ones.
    const float d = static_cast<float>(row.next_depth());
    Span(row.target, 0, {0, d}, {span_width, d + 20.0f}, 0x336699);
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(flat_span_float<draw_flat_span_float>)->Name("flat_span_float/simd");
BENCHMARK(flat_span_float<draw_flat_span_float_scalar>)->Name("flat_span_float/scalar");

void mapped_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    const Fixed24_8 d = fixed(row.next_depth()), zero{};
    // The map coordinates go from (0, 0) to (500, 300), inside the 512 x 512 texture, at about
    // 0.49 and 0.29 texels a pixel. Neighbouring pixels therefore often read the same texel.
    draw_mapped_span(row.target, row.band, 0, {0, zero, zero, d},
                     {span_width, fixed(500), fixed(300), d + raw8(5000)}, row.texture.data());
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(mapped_span);

void gouraud_textured_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    // Depth has its own type here, so its offset below is built with from_raw<Fixed25_7>; raw8
    // would give the wrong type.
    const Fixed25_7 d = from_int<Fixed25_7>(row.next_depth());
    draw_gouraud_textured_span(
        row.target, row.band, 0, {0, raw8(0), raw8(9000), raw8(65280), raw8(0), raw8(0), d},
        {span_width, raw8(65280), raw8(100), raw8(0), fixed(500), fixed(300), d + from_raw<Fixed25_7>(5000)},
        row.texture.data());
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(gouraud_textured_span);

void double_mapped_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    const Fixed24_8 d = fixed(row.next_depth());
    // Depth comes second in these ends, right after x, not last as in draw_mapped_span. Two
    // coordinate pairs follow, one for each image.
    draw_double_mapped_span(row.target, row.band, 0, {0, d, raw8(0), raw8(0), raw8(9000), raw8(30000)},
                            {span_width, d + raw8(5000), fixed(500), fixed(300), raw8(2000), raw8(90000)},
                            row.environment.data(), row.texture.data());
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(double_mapped_span);

template <bool textured>
void bump_span(benchmark::State& state) {
  Row row;
  for (auto _ : state) {
    const Fixed24_8 d = fixed(row.next_depth()), zero{};
    const BumpSpanEnd a{0, d, zero, zero, fixed(100), fixed(100), zero, zero};
    const BumpSpanEnd b{span_width, d + raw8(5000), fixed(500), fixed(300),
                        fixed(400), fixed(300),     fixed(500), raw8(9000)};
    // Both variants get the same a and b, so the gap between their times is the cost of adding the
    // texture.
    if constexpr (textured)
      draw_bump_textured_span(row.target, row.band, 0, a, b, row.environment.data(), row.bump.data(),
                              row.texture.data());
    else
      draw_bump_span(row.target, row.band, 0, a, b, row.environment.data(), row.bump.data());
    benchmark::DoNotOptimize(row.frame.data());
  }
  count_pixels(state);
}
BENCHMARK(bump_span<false>)->Name("bump_span");
BENCHMARK(bump_span<true>)->Name("bump_textured_span");

}  // namespace
}  // namespace brandlow
