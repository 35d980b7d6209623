#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "frame/passes.h"

namespace brandlow {
namespace {

// A frame whose rows lie `pitch` pixels apart; the pixels past the width
// of each row start as `margin`.
struct Frame {
  int32_t width, height, pitch;
  std::vector<uint32_t> pixels;
  Frame(int32_t w, int32_t h, uint32_t fill, int32_t row_pitch = 0, uint32_t margin = 0)
      : width(w), height(h), pitch(row_pitch > 0 ? row_pitch : w),
        pixels(static_cast<std::size_t>(pitch) * h, margin) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = fill;
  }
  uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * pitch + x]; }
  RasterTarget target() { return RasterTarget{pixels.data(), nullptr, width, height, pitch}; }
  std::vector<uint32_t> view() {
    std::vector<uint32_t> v;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) v.push_back(at(x, y));
    return v;
  }
};

TEST(MotionBlur, UniformRegionFadesEveryPass) {
  // The fade takes 1 per pass; the in-place walk also carries the cleared
  // row 0 down through the rewritten upper and left neighbours, which
  // settles at one more unit: the interior loses 2 per pass.
  Frame frame(64, 40, 0xFFFFFFFF);
  for (uint32_t pass = 1; pass <= 5; ++pass) {
    motion_blur(frame.target(), 1);
    EXPECT_EQ(frame.at(32, 20), (255 - 2 * pass) * 0x01010101u) << pass;  // the fourth byte fades too
  }
}

TEST(MotionBlur, BrightPixelSpreadsOneRowAndFourColumnsAway) {
  Frame frame(32, 20, 0);
  frame.at(20, 10) = 0xFFFFFFFF;
  motion_blur(frame.target(), 1);
  struct Expect {
    int x, y;
    uint32_t byte;
  };
  // Above: avg(avg(255, 0), 0) - 1 = 63; left four columns: the same; the
  // pixel itself reads its rewritten upper and left neighbours: 31.
  const Expect cases[] = {{20, 9, 63}, {16, 10, 63}, {20, 10, 31}, {24, 9, 15}, {24, 10, 11},
                          {21, 10, 0}, {22, 10, 0},  {18, 10, 0},  {20, 8, 0},  {20, 13, 0}};
  for (const Expect& e : cases) EXPECT_EQ(frame.at(e.x, e.y), e.byte * 0x01010101u) << e.x << "," << e.y;
  EXPECT_NE(frame.at(20, 11), 0u);
  // It keeps fading: after enough passes nothing is left.
  motion_blur(frame.target(), 40);
  for (uint32_t p : frame.pixels) ASSERT_EQ(p, 0u);
}

TEST(MotionBlur, ClearsRowZeroAndThirdLastKeepsLastTwo) {
  std::mt19937 random(5);
  for (int passes : {1, 3}) {
    Frame frame(16, 12, 0);
    for (uint32_t& p : frame.pixels) p = random();
    const Frame before = frame;
    motion_blur(frame.target(), passes);
    for (int x = 0; x < frame.width; ++x) {
      EXPECT_EQ(frame.at(x, 0), 0u);
      EXPECT_EQ(frame.at(x, 9), 0u);
      EXPECT_EQ(frame.at(x, 10), before.pixels[10 * 16 + x]);
      EXPECT_EQ(frame.at(x, 11), before.pixels[11 * 16 + x]);
    }
  }
}

TEST(MotionBlur, SimdMatchesScalarTwin) {
  struct Size {
    int32_t width, height;
    int passes;
  };
  const Size sizes[] = {{4, 5, 1}, {16, 8, 2}, {64, 33, 3}, {20, 100, 1}, {4, 4, 1}, {8, 3, 2}, {4, 1, 1}};
  std::mt19937 random(11);
  for (const Size& s : sizes) {
    Frame simd(s.width, s.height, 0);
    for (uint32_t& p : simd.pixels) p = random();
    Frame scalar = simd;
    motion_blur(simd.target(), s.passes);
    motion_blur_scalar(scalar.target(), s.passes);
    EXPECT_EQ(simd.pixels, scalar.pixels) << s.width << "x" << s.height;
  }
}

TEST(MotionBlur, RowsApartBlurAsTheSameRunAndLeaveTheGapAlone) {
  // The view inside a wider picture: the four pixels left of a row's start
  // are still the end of the row above, those right of its end the start
  // of the row below, and the pixels between the rows belong to others.
  struct Case {
    int32_t width, height, pitch;
    int passes;
  };
  const Case cases[] = {{16, 12, 22, 2}, {4, 9, 10, 1}, {64, 33, 66, 3}, {20, 7, 21, 1}};
  constexpr uint32_t guard = 0x5A5A5A5A;
  using Blur = void (*)(const RasterTarget&, int);
  for (Blur blur : {Blur{motion_blur}, Blur{motion_blur_scalar}}) {
    std::mt19937 random(3);
    for (const Case& c : cases) {
      Frame packed(c.width, c.height, 0);
      for (uint32_t& p : packed.pixels) p = random();
      Frame apart(c.width, c.height, 0, c.pitch, guard);
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) apart.at(x, y) = packed.at(x, y);
      blur(packed.target(), c.passes);
      blur(apart.target(), c.passes);
      EXPECT_EQ(apart.view(), packed.view()) << c.width << "x" << c.height << " pitch " << c.pitch;
      for (int y = 0; y < c.height; ++y)
        for (int x = c.width; x < c.pitch; ++x) ASSERT_EQ(apart.at(x, y), guard) << x << "," << y;
    }
  }
}

TEST(MotionBlur, EmptyFrameIsLeftAlone) {
  motion_blur(RasterTarget{nullptr, nullptr, 0, 0, 0}, 1);
  uint32_t pixel = 7;
  motion_blur(RasterTarget{&pixel, nullptr, 0, 1, 0}, 1);
  EXPECT_EQ(pixel, 7u);
}

}  // namespace
}  // namespace brandlow
