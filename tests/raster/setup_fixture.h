// A small frame and depth buffer for the fixed-point rasterizer tests, and
// random triangle inputs.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "geometry/mesh.h"
#include "raster/raster.h"

namespace brandlow::test {

// Owns both buffers, with rows packed at exactly width cells. The pointers given out by target()
// hold only while the object lives and its vectors are not resized.
struct TestTarget {
  int32_t width;
  int32_t height;
  std::vector<uint32_t> frame;
  std::vector<uint32_t> depth;

  TestTarget(int32_t w, int32_t h, uint32_t depth_clear = depth_clear_fixed)
      : width(w), height(h), frame(size_t(w) * size_t(h), 0), depth(size_t(w) * size_t(h), depth_clear) {}

  RasterTarget target() { return RasterTarget{frame.data(), depth.data(), width, height, width}; }
  Band whole() const { return Band{0, height, 0, width}; }
  uint32_t& pixel(int32_t x, int32_t y) { return frame[size_t(y) * size_t(width) + size_t(x)]; }
  uint32_t& cell(int32_t x, int32_t y) { return depth[size_t(y) * size_t(width) + size_t(x)]; }
  // Compares with the fixed-point clear value, so the answer has meaning only for a target built
  // with the default depth_clear.
  bool written(int32_t x, int32_t y) { return cell(x, y) != depth_clear_fixed; }
  int written_count() {
    int n = 0;
    for (uint32_t c : depth) n += c != depth_clear_fixed;
    return n;
  }
};

// The fixed-point values whose raw patterns are v (v / 256 and v / 128),
// for span ends written as tables.
constexpr Fixed24_8 raw8(int32_t v) { return from_raw<Fixed24_8>(v); }
constexpr Fixed25_7 raw7(int32_t v) { return from_raw<Fixed25_7>(v); }

struct Tri {
  int x[3], y[3];
};
inline void pack(const Tri& t, PackedPoint p[3]) {
  for (int i = 0; i < 3; ++i) p[i] = pack_point(float(t.x[i]), float(t.y[i]));
}

// A 512 x 512 image with a distinct value per texel.
inline std::vector<uint32_t> index_image(uint32_t salt = 0) {
  std::vector<uint32_t> image(512 * 512);
  // The multiplier is odd, so multiplying modulo 2^32 maps different indices to different values,
  // and the XOR with salt keeps them distinct.
  for (uint32_t i = 0; i < image.size(); ++i) image[i] = (i * 2654435761u) ^ salt;
  return image;
}

inline std::vector<uint8_t> random_bump(std::mt19937& rng) {
  std::vector<uint8_t> bump(512 * 512);
  // Heights of 0 to 7 keep the difference of two neighbours within -7 to 7, a small displacement.
  for (auto& b : bump) b = uint8_t(rng() % 8);
  return bump;
}

inline MapCoords random_coords(std::mt19937& rng) {
  // Stays at 0 to 511, inside the 512 x 512 images.
  return MapCoords{uint16_t(rng() % 512), uint16_t(rng() % 512)};
}

}  // namespace brandlow::test
