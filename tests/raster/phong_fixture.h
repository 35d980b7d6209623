// Helpers of the float-family tests: the start-up light table, uniform
// images, channel access and random float triangles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "raster/glass.h"
#include "raster/phong.h"
#include "setup_fixture.h"

namespace brandlow::test {

inline PixelLightTable startup_lights() {
  // The default directions are not yet of unit length, so the table is normalised in place before
  // use; otherwise d = direction . n would scale with the length of the direction, and its powers
  // even more.
  PixelLightTable lights = default_pixel_light_table();
  normalise_pixel_lights(lights);
  return lights;
}

// The size is fixed because the tests and samplers address texels as row x 512 + column.
inline std::vector<uint32_t> uniform_image(uint32_t texel) { return std::vector<uint32_t>(512 * 512, texel); }

// Channel 0 is blue, 1 green, 2 red and 3 the fourth byte. The result is signed so that callers
// can subtract two channels and take the absolute difference.
inline int channel(uint32_t pixel, int c) { return int((pixel >> (8 * c)) & 0xFF); }

// Blue, green, red of `pixel` each within `tolerance` of `expected`.
inline void expect_bgr_near(uint32_t pixel, const int expected[3], int tolerance) {
  // The fourth byte is left out, so a mismatch there goes unreported.
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(channel(pixel, c), expected[c], tolerance) << "channel " << c << " of " << std::hex << pixel;
}

// One face of a float family with all three vertex inputs.
struct FloatFace {
  // Index i means the same vertex in all four arrays. draw_face passes on just the arrays that a
  // model takes, so uv has no effect for phong and glass.
  PackedPoint p[3];
  Vec3 normal[3];
  float depth[3];
  MapCoords uv[3];
};

// A face of one normal and one depth over the rectangle's left half.
inline FloatFace flat_face(Vec3 n, float depth, int x0 = 0, int y0 = 0, int x1 = 16, int y1 = 16) {
  FloatFace f;
  f.p[0] = pack_point(float(x0), float(y0));
  f.p[1] = pack_point(float(x1), float(y0));
  f.p[2] = pack_point(float(x0), float(y1));
  for (int i = 0; i < 3; ++i) {
    f.normal[i] = n;
    f.depth[i] = depth;
    // Equal coordinates at all vertices make a textured model sample the same spot over the whole
    // face.
    f.uv[i] = MapCoords{100, 100};
  }
  return f;
}

inline FloatFace random_face(std::mt19937& rng, int width, int height) {
  // Vertices may lie up to a quarter of the view outside each side: for 64 x 48, columns -16 to 80
  // and rows -12 to 60. Faces thus get clipped, and can have either winding or no area.
  std::uniform_int_distribution<int> xs(-width / 4, width + width / 4), ys(-height / 4, height + height / 4);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f), depth(-50.0f, 50.0f);
  FloatFace f;
  for (int i = 0; i < 3; ++i) {
    f.p[i] = pack_point(float(xs(rng)), float(ys(rng)));
    // The components are drawn independently, so the normal is generally not of unit length.
    f.normal[i] = Vec3{unit(rng), unit(rng), unit(rng)};
    f.depth[i] = depth(rng);
    f.uv[i] = random_coords(rng);
  }
  return f;
}

// A 512 x 512 image of random texels.
inline std::vector<uint32_t> random_image(std::mt19937& rng) {
  std::vector<uint32_t> image(512 * 512);
  // The fourth byte is cleared, leaving random blue, green and red.
  for (auto& t : image) t = rng() & 0x00FFFFFF;
  return image;
}

// Frame and float depth cells (`cells` floats per pixel) of a float family.
struct FloatTarget {
  int32_t width, height, cells;
  // Depth holds the bit patterns of floats in 32-bit words. The frame starts at 0, which lets a
  // test take a non-zero pixel as drawn.
  std::vector<uint32_t> frame, depth;

  FloatTarget(int32_t w, int32_t h, int32_t c = 1)
      : width(w),
        height(h),
        cells(c),
        frame(size_t(w) * size_t(h), 0),
        depth(size_t(w) * size_t(h) * size_t(c), depth_clear_float_bits) {}
  // The result points into this object's vectors, so it must not outlive them. A copied
  // FloatTarget has its own buffers and needs its own call.
  RasterTarget target() { return RasterTarget{frame.data(), depth.data(), width, height, width}; }
  Band whole() const { return Band{0, height, 0, width}; }
  uint32_t& pixel(int32_t x, int32_t y) { return frame[size_t(y) * size_t(width) + size_t(x)]; }
  float depth_at(int32_t x, int32_t y, int32_t k = 0) const {
    // The cells of one pixel lie side by side. With width 64 and 4 cells, cell 3 of pixel (2, 1)
    // is at (64 + 2) x 4 + 3 = 267.
    return std::bit_cast<float>(depth[(size_t(y) * size_t(width) + size_t(x)) * size_t(cells) + size_t(k)]);
  }
  void set_depth(int32_t x, int32_t y, float z, int32_t k = 0) {
    depth[(size_t(y) * size_t(width) + size_t(x)) * size_t(cells) + size_t(k)] = std::bit_cast<uint32_t>(z);
  }
  void fill_depth(float z) { std::fill(depth.begin(), depth.end(), std::bit_cast<uint32_t>(z)); }
};

// Failure messages print these as 0 to 4, which stand for models 15 to 19 in the same order.
enum class FloatModel { phong, phong_textured, glass, glass_textured, weighted };

// A FloatTarget has to be built with this count for the model drawn into it, because target() does
// not pass the count on.
inline int32_t cells_of(FloatModel m) { return m == FloatModel::weighted ? 4 : 1; }

// The spans of the models with SSE and AVX2 kernels run on `kernels`.
inline void draw_face(FloatModel model, const RasterTarget& target, const Band& band, const FloatFace& f,
                      const uint32_t* texture, const PixelLightTable& lights,
                      SpanKernels kernels = fastest_span_kernels()) {
  switch (model) {
    case FloatModel::phong:
      return draw_phong_triangle(target, band, f.p, f.normal, f.depth, lights);
    case FloatModel::phong_textured:
      return draw_phong_textured_triangle(target, band, f.p, f.normal, f.depth, f.uv, texture, lights,
                                          kernels);
    case FloatModel::glass:
      return draw_glass_triangle(target, band, f.p, f.normal, f.depth, lights);
    case FloatModel::glass_textured:
      return draw_glass_textured_triangle(target, band, f.p, f.normal, f.depth, f.uv, texture, lights);
    case FloatModel::weighted:
      return draw_weighted_triangle(target, band, f.p, f.normal, f.depth, f.uv, texture, lights);
  }
}

// One span of `model` on row y from end a to end b.
inline void draw_span(FloatModel model, const RasterTarget& target, const Band& band, int32_t y,
                      const FloatSpanEnd& a, const FloatSpanEnd& b, const uint32_t* texture,
                      const PixelLightTable& lights, SpanKernels kernels = fastest_span_kernels()) {
  switch (model) {
    case FloatModel::phong:
      return draw_phong_span(target, band, y, a, b, lights);
    case FloatModel::phong_textured:
      return draw_phong_textured_span(target, band, y, a, b, texture, lights, kernels);
    case FloatModel::glass:
      return draw_glass_span(target, band, y, a, b, lights);
    case FloatModel::glass_textured:
      return draw_glass_textured_span(target, band, y, a, b, texture, lights);
    case FloatModel::weighted:
      return draw_weighted_span(target, band, y, a, b, texture, lights);
  }
}

inline constexpr SpanKernels all_span_kernels[] = {SpanKernels::sse, SpanKernels::avx2};

// Whether the model's spans run on the kernels given to them (the others
// have only SSE ones).
inline bool has_kernels(FloatModel model, SpanKernels kernels) {
  return kernels == SpanKernels::sse || model == FloatModel::phong_textured;
}

// Tests loop over this list, not over the enum, so a new model is tested only once it is added
// here as well as to both switches.
inline constexpr FloatModel all_float_models[] = {FloatModel::phong, FloatModel::phong_textured,
                                                  FloatModel::glass, FloatModel::glass_textured,
                                                  FloatModel::weighted};

}  // namespace brandlow::test
