// Bump mapping: the undisplaced and displaced transposed lookup, black out of
// range with the depth still stored, wrapped neighbours, and the SIMD
// neighbour addressing and its scalar twin against the plain rule.
#include "raster/bump.h"

#include <gtest/gtest.h>

#include <random>

#include "raster/texels.h"
#include "reference_pixels.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::TestTarget;

TEST(Bump, ConstantBumpMapLeavesTheLookupUndisplaced) {
  const auto environment = test::index_image();
  const std::vector<uint8_t> bump(512 * 512, 77);
  TestTarget t(16, 16);
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(8, 0), pack_point(0, 8)};
  const int16_t depth[3] = {4, 4, 4};
  // All three vertices share their normal coordinates (u 100, v 300).
  const MapCoords env[3] = {{100, 300}, {100, 300}, {100, 300}};
  const MapCoords tex[3] = {{0, 0}, {200, 0}, {0, 200}};
  draw_bump_triangle(t.target(), t.whole(), p, depth, env, tex, environment.data(), bump.data());
  EXPECT_EQ(t.written_count(), 36);
  EXPECT_EQ(t.pixel(3, 2), environment[100 * 512 + 300]);  // row from u, column from v
  EXPECT_EQ(t.cell(3, 2), 4u * 256u);
}

TEST(Bump, DisplacedLookupAndItsRange) {
  const auto environment = test::index_image();
  struct Case {
    uint8_t left, right, up, down;
    int32_t environment_u, environment_v;  // texels
    int32_t row, column;                   // -1 for black
  };
  const Case cases[] = {
      {40, 0, 0, 0, 100, 300, 100, 340},  // a step of 40 moves the column 40 texels
      {0, 40, 0, 0, 100, 300, 100, 260},
      {0, 0, 9, 2, 100, 300, 107, 300},  // rows from the upper and lower neighbours
      {0, 1, 0, 0, 100, 0, -1, -1},      // column -1
      {1, 0, 0, 0, 100, 511, -1, -1},    // column 512
      {0, 0, 0, 1, 0, 20, -1, -1},       // row -1
      {0, 0, 1, 0, 511, 20, -1, -1},     // row 512
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bump(512 * 512, 0);
    const uint32_t i = 50 * 512 + 60;  // bump texel (u 60, v 50)
    bump[i - 1] = c.left, bump[i + 1] = c.right, bump[i - 512] = c.up, bump[i + 512] = c.down;
    TestTarget t(4, 1);
    t.pixel(0, 0) = 0x12345678;
    const BumpSpanEnd a{0,
                        from_int<Fixed24_8>(9),
                        from_int<Fixed24_8>(60),
                        from_int<Fixed24_8>(50),
                        from_int<Fixed24_8>(c.environment_u),
                        from_int<Fixed24_8>(c.environment_v)};
    BumpSpanEnd b = a;
    b.column = 1;
    draw_bump_span(t.target(), t.whole(), 0, a, b, environment.data(), bump.data());
    const uint32_t expected = c.row < 0 ? 0u : environment[c.row * 512 + c.column];
    EXPECT_EQ(t.pixel(0, 0), expected) << int(c.left) << int(c.right) << " " << c.environment_v;
    EXPECT_EQ(t.cell(0, 0), 9u * 256u);  // stored also when black
  }
}

TEST(Bump, NeighboursWrapAroundTheBumpMap) {
  const auto environment = test::index_image();
  std::vector<uint8_t> bump(512 * 512, 0);
  bump[512 * 512 - 1] = 7;    // left of texel 0: the last texel
  bump[512 * 512 - 512] = 3;  // above texel 0: the first texel of the last row
  const Fixed24_8 zero{}, u = from_int<Fixed24_8>(100), v = from_int<Fixed24_8>(200);
  EXPECT_EQ(bump_environment_texel(zero, zero, u, v, environment.data(), bump.data()),
            environment[103 * 512 + 207]);
  EXPECT_EQ(bump_environment_texel_scalar(zero, zero, u, v, environment.data(), bump.data()),
            environment[103 * 512 + 207]);
}

TEST(Bump, SimdNeighboursAndScalarTwinFollowThePlainRule) {
  std::mt19937 rng(17);
  const auto environment = test::index_image();
  std::vector<uint8_t> bump(512 * 512);
  for (auto& h : bump) h = uint8_t(rng());
  for (int n = 0; n < 20000; ++n) {
    const int32_t q[4] = {int32_t(rng()), int32_t(rng()), int32_t(rng() % (600 * 256)) - 40 * 256,
                          int32_t(rng() % (600 * 256)) - 40 * 256};
    const uint32_t plain = test::reference_bump_texel(q[0], q[1], q[2], q[3], environment.data(), bump.data());
    using test::raw8;
    ASSERT_EQ(bump_environment_texel(raw8(q[0]), raw8(q[1]), raw8(q[2]), raw8(q[3]), environment.data(),
                                     bump.data()),
              plain)
        << n;
    ASSERT_EQ(bump_environment_texel_scalar(raw8(q[0]), raw8(q[1]), raw8(q[2]), raw8(q[3]),
                                            environment.data(), bump.data()),
              plain)
        << n;
  }
}

TEST(BumpTextured, MultipliesByTheTextureTexel) {
  const std::vector<uint32_t> environment(512 * 512, 0xff808080), texture(512 * 512, 0x40ff0080);
  const std::vector<uint8_t> bump(512 * 512, 5);
  TestTarget t(16, 16);
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(8, 0), pack_point(0, 8)};
  const int16_t depth[3] = {1, 1, 1};
  const MapCoords env[3] = {{10, 10}, {10, 10}, {10, 10}}, tex[3] = {{0, 0}, {90, 0}, {0, 90}};
  draw_bump_textured_triangle(t.target(), t.whole(), p, depth, env, tex, environment.data(), bump.data(),
                              texture.data());
  EXPECT_EQ(t.pixel(2, 2), modulate_bytes(0xff808080, 0x40ff0080));
  EXPECT_EQ(t.pixel(2, 2), 0x3f7f0040u);
}

// The map coordinates step along an edge by round(difference x 255 / dy):
// 255/256 of the exact step, rounded. The long edge AC runs down column 0
// over 16 rows, so pixel (0, y) shows its values at row y. Environment u
// rises by 16: step 255 (not 256), row (255 y) >> 8 = y - 1. Environment v
// rises by 4: 4 x 255 / 16 = 63.75 rounds to 64 (truncated: 63), column
// (64 y) >> 8, which is 1 at y = 4 where 63 would still give 0.
TEST(Bump, EdgeMapStepsScaleBy255AndRound) {
  const auto environment = test::index_image();
  const std::vector<uint32_t> white(512 * 512, 0xffffffff);
  const std::vector<uint8_t> bump(512 * 512, 0);
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(16, 16), pack_point(0, 16)};
  const int16_t depth[3] = {1, 1, 1};
  const MapCoords env[3] = {{0, 0}, {0, 0}, {16, 4}}, tex[3] = {};
  for (const bool textured : {false, true}) {
    TestTarget t(32, 32);
    if (textured) {
      draw_bump_textured_triangle(t.target(), t.whole(), p, depth, env, tex, environment.data(), bump.data(),
                                  white.data());
    } else {
      draw_bump_triangle(t.target(), t.whole(), p, depth, env, tex, environment.data(), bump.data());
    }
    for (int y = 1; y < 16; ++y) {
      const uint32_t e = environment[(y - 1) * 512 + (y >> 2)];
      // Times a white texel: each byte b becomes (b x 255) >> 8.
      uint32_t expected = e;
      if (textured) {
        expected = 0;
        for (int s = 0; s < 32; s += 8) expected |= ((((e >> s) & 0xff) * 255) >> 8) << s;
      }
      EXPECT_EQ(t.pixel(0, y), expected) << (textured ? "model 8" : "model 4") << ", row " << y;
    }
  }
}

// Two triangles sharing an edge cover the square between them once, without
// a gap.
TEST(BumpTextured, AdjacentTrianglesMeetWithoutAGap) {
  const std::vector<uint32_t> image(512 * 512, 0xffffffff);
  const std::vector<uint8_t> bump(512 * 512, 0);
  TestTarget t(32, 32);
  const PackedPoint corner[4] = {pack_point(3, 2), pack_point(27, 5), pack_point(25, 29), pack_point(1, 26)};
  const int16_t depth[3] = {1, 1, 1};
  const MapCoords env[3] = {{20, 20}, {20, 20}, {20, 20}}, tex[3] = {{0, 0}, {90, 9}, {30, 90}};
  const PackedPoint first[3] = {corner[0], corner[1], corner[2]};
  const PackedPoint second[3] = {corner[0], corner[2], corner[3]};
  TestTarget u(32, 32);
  draw_bump_textured_triangle(t.target(), t.whole(), first, depth, env, tex, image.data(), bump.data(),
                              image.data());
  draw_bump_textured_triangle(u.target(), u.whole(), second, depth, env, tex, image.data(), bump.data(),
                              image.data());
  // No pixel belongs to both, and each row of the square is one unbroken run.
  for (int y = 0; y < 32; ++y) {
    int first_x = -1, last_x = -1, count = 0;
    for (int x = 0; x < 32; ++x) {
      EXPECT_FALSE(t.written(x, y) && u.written(x, y)) << x << "," << y;
      if (t.written(x, y) || u.written(x, y)) {
        if (first_x < 0) first_x = x;
        last_x = x;
        ++count;
      }
    }
    if (count) {
      EXPECT_EQ(count, last_x - first_x + 1) << y;
    }
  }
  EXPECT_GT(t.written_count() + u.written_count(), 500);
}

}  // namespace
}  // namespace brandlow
