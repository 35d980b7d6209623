// Models 15 and 16: the lit colours worked by hand, the depth test, coverage
// and degenerate input.
#include <gtest/gtest.h>

#include <limits>

#include "phong_fixture.h"

namespace brandlow::test {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Phong, HandWorkedColoursOfFrontAndBackNormals) {
  struct Case {
    FloatModel model;
    Vec3 normal;
    int bgr[3];
  };
  const Case cases[] = {
      // Light 1 limits to (255, 255, 49); light 3 wins red with about 115.7.
      {FloatModel::phong, {0, 0, -1}, {255, 255, 116}},
      // Facing away: the unclamped d^8 keeps light 1's highlight.
      {FloatModel::phong, {0, 0, 1}, {205, 206, 36}},
      {FloatModel::phong_textured, {0, 0, 1}, {0, 0, 0}},
      // Full light on white gives 255 x 255 >> 8 = 254; red about 75.3 x 255 >> 8.
      {FloatModel::phong_textured, {0, 0, -1}, {254, 254, 74}},
      // An unnormalised normal gives the same colour.
      {FloatModel::phong, {0, 0, -7.5f}, {255, 255, 116}},
  };
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  for (const Case& c : cases) {
    FloatTarget t(16, 16);
    t.frame.assign(t.frame.size(), 0xAB000000);
    draw_face(c.model, t.target(), t.whole(), flat_face(c.normal, 3.0f), white.data(), lights);
    expect_bgr_near(t.pixel(2, 2), c.bgr, 1);
    EXPECT_EQ(t.pixel(2, 2) >> 24, 0u) << "fourth byte";
    EXPECT_EQ(t.depth_at(2, 2), 3.0f);
  }
}

TEST(Phong, TexelTimesLight) {
  // Half-intensity grey texture halves the full light: (255 x 128) >> 8 = 127.
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> grey = uniform_image(0x00808080);
  FloatTarget t(16, 16);
  draw_face(FloatModel::phong_textured, t.target(), t.whole(), flat_face({0, 0, -1}, 0.0f), grey.data(),
            lights);
  EXPECT_EQ(channel(t.pixel(3, 3), 0), 127);
  EXPECT_EQ(channel(t.pixel(3, 3), 1), 127);
}

TEST(Phong, DepthTestKeepsNearestAndFirstOfEqual) {
  const PixelLightTable lights = startup_lights();
  struct Case {
    float second_depth;
    bool replaces;
  };
  const Case cases[] = {{4.0f, true}, {5.0f, false}, {6.0f, false}, {-100.0f, true}, {nan, false}};
  for (const Case& c : cases) {
    FloatTarget t(16, 16);
    for (FloatModel m : {FloatModel::phong, FloatModel::phong_textured}) {
      const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
      t.fill_depth(depth_clear_float);
      draw_face(m, t.target(), t.whole(), flat_face({0, 0, -1}, 5.0f), white.data(), lights);
      const uint32_t first = t.pixel(2, 2);
      draw_face(m, t.target(), t.whole(), flat_face({0, 0, 1}, c.second_depth), white.data(), lights);
      EXPECT_EQ(t.pixel(2, 2) != first, c.replaces) << c.second_depth;
      EXPECT_EQ(t.depth_at(2, 2), c.replaces ? c.second_depth : 5.0f);
    }
  }
}

TEST(Phong, CoversTopLeftRuleTriangle) {
  // (0, 0), (4, 0), (0, 4): columns 0-3, 0-2, 0-1, 0 of rows 0-3; row 4 not drawn.
  const PixelLightTable lights = startup_lights();
  FloatTarget t(8, 8);
  draw_face(FloatModel::phong, t.target(), t.whole(), flat_face({0, 0, -1}, 1.0f, 0, 0, 4, 4), nullptr,
            lights);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(t.depth_at(x, y) == 1.0f, y < 4 && x < 4 - y) << x << "," << y;
}

TEST(Phong, InterpolatesNormalAndDepthAcrossSpan) {
  // Depth 0 at column 0 to 8 at column 8 along row 0: column x gets depth x
  // (the edge columns at row 0 are exact).
  const PixelLightTable lights = startup_lights();
  FloatTarget t(16, 16);
  FloatFace f = flat_face({0, 0, -1}, 0.0f, 0, 0, 8, 8);
  f.depth[1] = 8.0f;
  f.depth[2] = 0.0f;
  draw_face(FloatModel::phong, t.target(), t.whole(), f, nullptr, lights);
  for (int x = 0; x < 8; ++x) EXPECT_FLOAT_EQ(t.depth_at(x, 0), float(x));
}

TEST(Phong, DegenerateInputsStayDefined) {
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  for (FloatModel m : {FloatModel::phong, FloatModel::phong_textured}) {
    // A zero or NaN normal draws black, with its depth.
    for (Vec3 n : {Vec3{0, 0, 0}, Vec3{nan, 0, 1}}) {
      FloatTarget t(16, 16);
      t.frame.assign(t.frame.size(), 0x00123456);
      draw_face(m, t.target(), t.whole(), flat_face(n, 1.0f), white.data(), lights);
      EXPECT_EQ(t.pixel(2, 2), 0u);
      EXPECT_EQ(t.depth_at(2, 2), 1.0f);
    }
    // Texel coordinates at the top of their range and a band larger than
    // the target read and write inside the buffers.
    FloatTarget t(16, 16);
    std::mt19937 rng(1);
    FloatFace f = random_face(rng, 16, 16);
    for (auto& uv : f.uv) uv = MapCoords{65535, 65535};
    draw_face(m, t.target(), Band{-100, 100, -100, 100}, f, white.data(), lights);
    draw_face(m, t.target(), Band{-100, 100, -100, 100},
              flat_face({0, 0, -1}, 0.0f, -100, -100, 40000, 40000), white.data(), lights);
    EXPECT_EQ(t.depth_at(15, 15), 0.0f);
  }
}

TEST(Phong, TexturedModelsSampleAtUAndV) {
  // Only texel (u 100, v 20) is blue and only (20, 100) green: a swap of u
  // and v would show green.
  std::vector<uint32_t> texture(512 * 512, 0);
  texture[20 * 512 + 100] = 0x000000FF;
  texture[100 * 512 + 20] = 0x0000FF00;
  const PixelLightTable lights = startup_lights();
  for (FloatModel m : {FloatModel::phong_textured, FloatModel::glass_textured, FloatModel::weighted}) {
    FloatTarget t(16, 16, cells_of(m));
    if (m != FloatModel::phong_textured) t.fill_depth(0.0f);
    FloatFace f = flat_face({0, 0, -1}, 0.0f);
    for (auto& uv : f.uv) uv = MapCoords{100, 20};
    draw_face(m, t.target(), t.whole(), f, texture.data(), lights);
    EXPECT_GT(channel(t.pixel(2, 2), 0), 30) << "model " << int(m);
    EXPECT_EQ(channel(t.pixel(2, 2), 1), 0) << "model " << int(m);
  }
}

}  // namespace
}  // namespace brandlow::test
