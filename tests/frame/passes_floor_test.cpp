#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/passes.h"
#include "io/images.h"
#include "passes_test_buffers.h"

namespace brandlow {
namespace {

struct FloorView : ::testing::Test {
  static constexpr int32_t width = 32, height = 20;
  static constexpr uint32_t clear_colour = 0x00123456;
  GuardedBuffer<uint32_t> frame{width * height, clear_colour, 0xA5A5A5A5u};
  GuardedBuffer<uint32_t> depth{width * height, depth_clear_fixed, 0xA5A5A5A5u};
  GuardedBuffer<uint8_t> mask{width * height, 1, 0x5A};
  std::vector<uint32_t> texture = std::vector<uint32_t>(image_texels);
  RasterTarget target{frame.data(), depth.data(), width, height, width};
  uint32_t pixel(int x, int y) { return frame.data()[y * width + x]; }
};

TEST_F(FloorView, TextureRunsWithUDownAndVAcross) {
  for (int i = 0; i < image_texels; ++i) texture[i] = static_cast<uint32_t>(i);  // texel = its index
  draw_floor(target, texture.data());
  const auto u_of = [](uint32_t texel) { return static_cast<int>(texel % image_size); };
  const auto v_of = [](uint32_t texel) { return static_cast<int>(texel / image_size); };
  // The floor starts at (1, 1): row 0 and column 0 keep what they had.
  for (int x = 0; x < width; ++x) EXPECT_EQ(pixel(x, 0), clear_colour) << x;
  for (int y = 0; y < height; ++y) EXPECT_EQ(pixel(0, y), clear_colour) << y;
  EXPECT_EQ(depth.data()[0], depth_clear_fixed);
  for (int y = 1; y < height; ++y) {
    for (int x = 1; x < width; ++x) {
      ASSERT_NE(pixel(x, y), clear_colour) << x << "," << y;
      ASSERT_NE(depth.data()[y * width + x], depth_clear_fixed) << x << "," << y;
    }
  }
  EXPECT_LE(u_of(pixel(1, 1)), 2);
  EXPECT_LE(v_of(pixel(1, 1)), 2);
  // Affine stepping from the span ends drifts by up to about a pixel's step
  // (510 / 19 texels down, 510 / 31 across), so across the other direction
  // the coordinates stay within that.
  const auto change = [](int a, int b) { return std::abs(a - b); };
  EXPECT_GT(u_of(pixel(5, 17)) - u_of(pixel(5, 2)), 350);  // u follows the screen y
  EXPECT_LT(change(u_of(pixel(3, 9)), u_of(pixel(28, 9))), 30);
  EXPECT_GT(v_of(pixel(28, 9)) - v_of(pixel(3, 9)), 350);  // v follows the screen x
  EXPECT_LT(change(v_of(pixel(7, 2)), v_of(pixel(7, 17))), 35);
  EXPECT_GT(v_of(pixel(width - 1, 10)), 480);
  EXPECT_GT(u_of(pixel(10, height - 1)), 460);
  EXPECT_TRUE(frame.margins_intact());
  EXPECT_TRUE(depth.margins_intact());
}

TEST_F(FloorView, ShadowDarkensTheFloorItself) {
  std::fill(texture.begin(), texture.end(), 0x00C8C8C8u);
  const Vec3 vertices[3] = {{-6, -6, 0}, {6, -6, 0}, {-6, 6, 0}};
  const Face faces[1] = {{0, 1, 2}};
  const ShadowSetup setup{{0, 0, -1e6f}, {0, 0, 1, 0}, {16, 10}};
  floor_and_shadow(target, texture.data(), mask.data(), PassMesh{vertices, 3, faces, 1}, setup);
  EXPECT_EQ(pixel(11, 5), 0x00191919u);  // inside the shadow of (10, 4)..(22, 16)
  EXPECT_EQ(pixel(25, 5), 0x00C8C8C8u);  // floor only
  EXPECT_EQ(pixel(0, 5), clear_colour);  // neither
  EXPECT_EQ(mask.data()[5 * width + 11], 1);
  EXPECT_EQ(mask.data()[5 * width + 25], 0);  // cleared before the shadows
  EXPECT_TRUE(frame.margins_intact());
  EXPECT_TRUE(mask.margins_intact());
}

}  // namespace
}  // namespace brandlow
