// The float families in quadrant bands: four quadrants draw the image of
// one whole-view call, and a triangle crossing a band with no vertex inside
// it is still drawn there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "phong_fixture.h"

namespace brandlow::test {
namespace {

constexpr int width = 64, height = 48;

Band quadrant(int k) {
  const int32_t x = k % 2 ? width / 2 : 0, y = k / 2 ? height / 2 : 0;
  return Band{y, y + height / 2, x, x + width / 2};
}

TEST(PhongBands, QuadrantsDrawTheWholeViewImage) {
  std::mt19937 rng(17);
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> texture = random_image(rng);
  std::uniform_real_distribution<float> depth(-50.0f, 50.0f);
  for (FloatModel m : all_float_models) {
    for (int trial = 0; trial < 60; ++trial) {
      const FloatFace f = random_face(rng, width, height);
      FloatTarget whole(width, height, cells_of(m));
      if (cells_of(m) == 4 || m == FloatModel::glass || m == FloatModel::glass_textured)
        for (auto& cell : whole.depth) cell = std::bit_cast<uint32_t>(depth(rng));
      FloatTarget parts = whole;
      draw_face(m, whole.target(), whole.whole(), f, texture.data(), lights);
      for (int k = 0; k < 4; ++k) draw_face(m, parts.target(), quadrant(k), f, texture.data(), lights);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t a = whole.pixel(x, y), b = parts.pixel(x, y);
          // Left of the vertical border the walks are the same; right of it
          // a span starts from the left clip, which rounds differently from
          // stepping pixel by pixel.
          if (x < width / 2) {
            ASSERT_EQ(a, b) << "model " << int(m) << " at " << x << "," << y;
          } else {
            for (int c = 0; c < 4; ++c)
              ASSERT_LE(std::abs(channel(a, c) - channel(b, c)), 2)
                  << "model " << int(m) << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(PhongBands, TriangleAcrossBandWithoutVertexInsideIsDrawn) {
  // Vertices on rows 0 and 47, columns -30 and 90: none inside the band of
  // rows 10..19 and columns 20..39, yet the triangle covers all of it.
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  const Band band{10, 20, 20, 40};
  for (FloatModel m : all_float_models) {
    FloatTarget t(width, height, cells_of(m));
    t.fill_depth(1.0f);
    FloatFace f = flat_face({0, 0, -1}, 1.0f);
    f.p[0] = pack_point(-30, 0);
    f.p[1] = pack_point(90, 0);
    f.p[2] = pack_point(90, 47);
    if (m == FloatModel::phong || m == FloatModel::phong_textured) t.fill_depth(depth_clear_float);
    draw_face(m, t.target(), band, f, white.data(), lights);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool in_band = y >= 10 && y < 20 && x >= 20 && x < 40;
        EXPECT_EQ(t.pixel(x, y) != 0, in_band) << "model " << int(m) << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace brandlow::test
