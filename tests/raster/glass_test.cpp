// Models 17 to 19: the added colours worked by hand, the front match, the
// layer weights, saturation, row 0 and independence of the face order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "phong_fixture.h"

namespace brandlow::test {
namespace {

constexpr float fragment_depth = 3.0f;

struct HandWorkedCase {
  const char* what;
  FloatModel model;
  float cell[4];  // stored depths at the pixel (one for models 17 and 18)
  int bgr[3];
};

TEST(Glass, HandWorkedContributions) {
  const float z = fragment_depth;
  const HandWorkedCase cases[] = {
      // Normal (0, 0, -1) made (0, 0, 1): light 1 gives (235, 247, -9).
      {"glass front", FloatModel::glass, {z}, {235, 247, 37}},
      {"glass behind", FloatModel::glass, {z - 5}, {0, 2, 0}},
      {"glass within tolerance", FloatModel::glass, {z + 1.0f}, {235, 247, 37}},
      // Light about (255, 255, 92) on white.
      {"textured front", FloatModel::glass_textured, {z}, {254, 254, 91}},
      // Front light x 0.53, highlight included.
      {"layer 0", FloatModel::weighted, {z, z + 5, z + 10, z + 20}, {134, 134, 48}},
      // Light without highlight (80, 90, 82.3), times 0.3.
      {"layer 1", FloatModel::weighted, {z - 5, z, z + 10, z + 20}, {23, 26, 24}},
      // Two surfaces within the tolerance: unweighted, no highlight.
      {"two layers", FloatModel::weighted, {z - 0.5f, z + 0.5f, z + 10, z + 20}, {79, 89, 81}},
      // One percent of at most 90 x 255 stays below one step.
      {"no layer", FloatModel::weighted, {z - 10, z - 5, z + 5, z + 10}, {0, 0, 0}},
  };
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  for (const HandWorkedCase& c : cases) {
    FloatTarget t(16, 16, cells_of(c.model));
    t.frame.assign(t.frame.size(), 0xAB000000);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        for (int k = 0; k < t.cells; ++k) t.set_depth(x, y, c.cell[k], k);
    const std::vector<uint32_t> cells_before = t.depth;
    draw_face(c.model, t.target(), t.whole(), flat_face({0, 0, -1}, z), white.data(), lights);
    SCOPED_TRACE(c.what);
    expect_bgr_near(t.pixel(2, 2), c.bgr, 1);
    EXPECT_EQ(t.pixel(2, 2) >> 24, 0xABu) << "fourth byte kept";
    EXPECT_EQ(t.depth, cells_before) << "depth is only read";
  }
}

TEST(Glass, AddsWithSaturation) {
  const PixelLightTable lights = startup_lights();
  FloatTarget t(16, 16);
  t.fill_depth(fragment_depth);
  t.frame.assign(t.frame.size(), 0x00000AFA);  // blue 250, green 10
  draw_face(FloatModel::glass, t.target(), t.whole(), flat_face({0, 0, -1}, fragment_depth), nullptr, lights);
  const int expected[3] = {255, 255, 37};  // 250 + 235 and 10 + 247 saturate
  expect_bgr_near(t.pixel(2, 2), expected, 1);
  // Two passes over the same pixel add twice.
  draw_face(FloatModel::glass, t.target(), t.whole(), flat_face({0, 0, -1}, fragment_depth), nullptr, lights);
  const int twice[3] = {255, 255, 74};
  expect_bgr_near(t.pixel(2, 2), twice, 2);
}

TEST(Glass, WeightedNeverDrawsRowZero) {
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> white = uniform_image(0x00FFFFFF);
  for (FloatModel m : {FloatModel::glass, FloatModel::glass_textured, FloatModel::weighted}) {
    FloatTarget t(16, 16, cells_of(m));
    t.fill_depth(fragment_depth);  // every layer matches: unweighted
    draw_face(m, t.target(), t.whole(), flat_face({0, 0, -1}, fragment_depth), white.data(), lights);
    EXPECT_EQ(t.pixel(2, 0) != 0, m != FloatModel::weighted);
    EXPECT_NE(t.pixel(2, 1), 0u);
  }
}

TEST(Glass, FaceOrderDoesNotChangeImage) {
  std::mt19937 rng(21);
  const PixelLightTable lights = startup_lights();
  const std::vector<uint32_t> texture = random_image(rng);
  for (FloatModel m : {FloatModel::glass, FloatModel::glass_textured, FloatModel::weighted}) {
    for (int trial = 0; trial < 10; ++trial) {
      std::vector<FloatFace> faces;
      for (int i = 0; i < 8; ++i) faces.push_back(random_face(rng, 40, 30));
      FloatTarget reference(40, 30, cells_of(m));
      // Stored depths near the faces' depths, so that some fragments match.
      std::uniform_real_distribution<float> depth(-50.0f, 50.0f);
      for (auto& cell : reference.depth) cell = std::bit_cast<uint32_t>(depth(rng));
      for (auto& p : reference.frame) p = rng() % 0x00404040;
      FloatTarget shuffled = reference;
      for (const FloatFace& f : faces)
        draw_face(m, reference.target(), reference.whole(), f, texture.data(), lights);
      std::shuffle(faces.begin(), faces.end(), rng);
      for (const FloatFace& f : faces)
        draw_face(m, shuffled.target(), shuffled.whole(), f, texture.data(), lights);
      EXPECT_EQ(reference.frame, shuffled.frame) << "model " << int(m) << " trial " << trial;
    }
  }
}

}  // namespace
}  // namespace brandlow::test
