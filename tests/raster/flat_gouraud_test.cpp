// Flat and Gouraud shading: pixel values, the 15-bit reciprocal steps, the
// groups of four, float ties, and the SIMD spans and their scalar twins
// against the plain one-pixel rule.
#include "raster/flat_gouraud.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "reference_pixels.h"
#include "setup_fixture.h"

namespace brandlow {
namespace {

using test::raw8;
using test::TestTarget;

TEST(Gouraud, LongEdgeStepsBy217ForChannel255Over300Rows) {
  TestTarget t(48, 304);
  // Long edge AC is the vertical column 0, blue 0 at the top, 255 at the bottom.
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(40, 300), pack_point(0, 300)};
  const GouraudVertex v[3] = {{0, 0, 0, 5}, {0, 0, 0, 5}, {255, 0, 0, 5}};
  draw_gouraud_triangle(t.target(), t.whole(), p, v);
  int rows = 0;
  for (int y = 0; y < 300; ++y) {
    if (!t.written(0, y)) continue;  // the top rows are narrower than a pixel
    ++rows;
    ASSERT_EQ(t.pixel(0, y) & 0xff, uint32_t(217 * y) >> 8) << y;
  }
  EXPECT_GT(rows, 250);
  EXPECT_EQ(t.pixel(0, 299) & 0xff, 253u);  // short of the exact 254
  EXPECT_EQ(t.cell(0, 299), 5u * 256u);
}

TEST(Gouraud, SpanChannelsClampAtZeroAndDepthInterpolates) {
  TestTarget t(320, 2);
  draw_gouraud_span(t.target(), t.whole(), 1, {0, 255, 10, 0, raw8(0)}, {300, 0, 10, 255, raw8(300 * 256)});
  uint32_t previous = 255;
  for (int x = 0; x < 300; ++x) {
    const uint32_t blue = t.pixel(x, 1) & 0xff;
    ASSERT_LE(blue, previous) << x;  // a channel that dips below 0 shows 0, never wraps to 255
    previous = blue;
    EXPECT_EQ((t.pixel(x, 1) >> 8) & 0xff, 10u);
    EXPECT_EQ(t.pixel(x, 1) >> 24, 0u);
    // ((76800 x trunc(32768 / 300)) >> 15 = 255 per pixel.
    EXPECT_EQ(t.cell(x, 1), uint32_t(255 * x));
  }
  EXPECT_EQ(t.pixel(299, 1) & 0xff, 0u);
  EXPECT_EQ(t.written_count(), 300);
}

// Clipping at the left edge keeps the values the pixel would have had.
TEST(Gouraud, LeftClipKeepsInterpolatedValues) {
  TestTarget clipped(32, 1), shifted(64, 1);
  draw_gouraud_span(clipped.target(), clipped.whole(), 0, {-20, 0, 50, 250, raw8(0)},
                    {30, 200, 100, 0, raw8(50000)});
  draw_gouraud_span(shifted.target(), shifted.whole(), 0, {0, 0, 50, 250, raw8(0)},
                    {50, 200, 100, 0, raw8(50000)});
  for (int x = 0; x < 30; ++x) {
    EXPECT_NEAR(int(int32_t(clipped.cell(x, 0))), int(int32_t(shifted.cell(x + 20, 0))), 1) << x;
    for (int c = 0; c < 24; c += 8)
      EXPECT_NEAR(int((clipped.pixel(x, 0) >> c) & 0xff), int((shifted.pixel(x + 20, 0) >> c) & 0xff), 1)
          << x;
  }
}

// Random spans over the view's edges, against stored depths that pass and
// fail: the SIMD span and its scalar twin both write what the plain rule
// gives.
TEST(Gouraud, SimdSpanAndScalarTwinFollowThePlainRule) {
  std::mt19937 rng(3);
  auto end = [&] {
    return GouraudSpanEnd{int32_t(rng() % 120) - 30, int32_t(rng() % 256), int32_t(rng() % 256),
                          int32_t(rng() % 256), raw8(int32_t(rng() % (1 << 24)) - (1 << 23))};
  };
  for (int n = 0; n < 500; ++n) {
    TestTarget simd(64, 4), scalar(64, 4), plain(64, 4);
    for (size_t i = 0; i < simd.depth.size(); ++i) simd.depth[i] = scalar.depth[i] = plain.depth[i] = rng() % (1 << 24);
    const int32_t y = int32_t(rng() % 5);
    const auto a = end(), b = end();
    const Band band{0, 4, 0, 64};
    draw_gouraud_span(simd.target(), band, y, a, b);
    draw_gouraud_span_scalar(scalar.target(), band, y, a, b);
    const int32_t pa[5] = {a.column, a.blue, a.green, a.red, raw(a.depth)},
                  pb[5] = {b.column, b.blue, b.green, b.red, raw(b.depth)};
    test::reference_gouraud_span(plain, band, y, pa, pb);
    ASSERT_EQ(simd.frame, plain.frame) << n;
    ASSERT_EQ(simd.depth, plain.depth) << n;
    ASSERT_EQ(scalar.frame, plain.frame) << n;
    ASSERT_EQ(scalar.depth, plain.depth) << n;
  }
}

// Groups of four then single pixels: every pixel whose new depth is nearer is
// written, whatever its place in the span.
TEST(FlatSpan, GroupsAndRemainderWriteExactlyTheNearerPixels) {
  for (int length : {7, 3, 8, 1}) {
    TestTarget t(16, 1);
    for (int x = 0; x < 16; ++x) t.cell(x, 0) = (x % 3 == 0) ? 100 : 5000;
    draw_flat_span(t.target(), t.whole(), 0, {1, raw8(1000)}, {1 + length, raw8(1000 + 256 * length)},
                   0x00abcdef);
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 1 && x < 1 + length;
      const bool nearer = inside && x % 3 != 0;
      EXPECT_EQ(t.pixel(x, 0), nearer ? 0xffabcdefu : 0u) << length << " " << x;
      EXPECT_EQ(t.cell(x, 0), nearer ? uint32_t(1000 + 256 * (x - 1)) : (x % 3 == 0 ? 100u : 5000u));
    }
  }
}

TEST(FlatAndGouraud, EqualDepthKeepsTheFirstSurface) {
  TestTarget t(16, 4);
  const int16_t depth[3] = {9, 9, 9};
  const PackedPoint p[3] = {pack_point(0, 0), pack_point(12, 0), pack_point(0, 4)};
  draw_flat_triangle(t.target(), t.whole(), p, depth, 0x0000aa);
  const auto first = t.frame;
  draw_flat_triangle(t.target(), t.whole(), p, depth, 0x0000bb);
  const GouraudVertex v[3] = {{1, 2, 3, 9}, {1, 2, 3, 9}, {1, 2, 3, 9}};
  draw_gouraud_triangle(t.target(), t.whole(), p, v);
  EXPECT_EQ(t.frame, first);
  EXPECT_GT(t.written_count(), 20);
}

TEST(FlatSpan, StopsAtTheLastColumn) {
  for (auto draw : {draw_flat_span, draw_flat_span_scalar}) {
    TestTarget t(8, 3);
    draw(t.target(), t.whole(), 1, {5, raw8(0)}, {40, raw8(0)}, 0x11);
    EXPECT_EQ(t.written_count(), 3);  // columns 5, 6, 7 of row 1
    EXPECT_TRUE(t.written(7, 1));
    EXPECT_FALSE(t.written(0, 2));
  }
}

TEST(FlatSpan, SimdSpansAndScalarTwinsFollowThePlainRule) {
  std::mt19937 rng(5);
  for (int n = 0; n < 500; ++n) {
    TestTarget simd(64, 4), scalar(64, 4), plain(64, 4);
    for (size_t i = 0; i < simd.depth.size(); ++i) {
      const uint32_t d = rng() % 4 == 0 ? std::bit_cast<uint32_t>(float(rng() % 100)) : rng() % (1 << 24);
      simd.depth[i] = scalar.depth[i] = plain.depth[i] = d;
    }
    const int32_t y = int32_t(rng() % 4);
    const int32_t xa = int32_t(rng() % 120) - 30, xb = int32_t(rng() % 120) - 30;
    const Band band{0, 4, 0, 64};
    if (n % 2) {
      const FlatSpanEnd a{xa, raw8(int32_t(rng() % (1 << 24)))}, b{xb, raw8(int32_t(rng() % (1 << 24)))};
      draw_flat_span(simd.target(), band, y, a, b, 0x123456);
      draw_flat_span_scalar(scalar.target(), band, y, a, b, 0x123456);
      test::reference_flat_span(plain, band, y, a.column, raw(a.depth), b.column, raw(b.depth), 0x123456);
    } else {
      const FlatSpanEndFloat a{xa, float(rng() % 100)}, b{xb, float(rng() % 100) / 3.0f};
      draw_flat_span_float(simd.target(), y, a, b, 0x123456);
      draw_flat_span_float_scalar(scalar.target(), y, a, b, 0x123456);
      test::reference_flat_span_float(plain, y, a.column, a.depth, b.column, b.depth, 0x123456);
    }
    ASSERT_EQ(simd.frame, plain.frame) << n;
    ASSERT_EQ(simd.depth, plain.depth) << n;
    ASSERT_EQ(scalar.frame, plain.frame) << n;
    ASSERT_EQ(scalar.depth, plain.depth) << n;
  }
}

// Two faces at the same float depth: the first stays in the groups of four,
// the later one replaces it in the remainder.
TEST(FlatSpanFloat, TiesReplaceOnlyInTheRemainder) {
  for (auto draw : {draw_flat_span_float, draw_flat_span_float_scalar}) {
    TestTarget t(16, 1, std::bit_cast<uint32_t>(depth_clear_float));
    draw(t.target(), 0, {2, 1.5f}, {9, 1.5f}, 0xaa);
    draw(t.target(), 0, {2, 1.5f}, {9, 1.5f}, 0xbb);
    for (int x = 2; x < 6; ++x) EXPECT_EQ(t.pixel(x, 0), 0xff0000aau) << x;
    for (int x = 6; x < 9; ++x) EXPECT_EQ(t.pixel(x, 0), 0xff0000bbu) << x;
    EXPECT_EQ(t.pixel(9, 0), 0u);
    EXPECT_EQ(std::bit_cast<float>(t.cell(8, 0)), 1.5f);
  }
}

TEST(FlatTriangleFloat, SkipsOnlyWhenAllRowsOrAllColumnsAreNegative) {
  struct Case {
    test::Tri tri;
    bool draws;
  };
  const Case cases[] = {
      {{{0, 10, 5}, {-9, -1, -5}}, false},
      {{{-9, -1, -5}, {0, 10, 5}}, false},
      {{{-4, 12, 5}, {-6, -3, 9}}, true},  // partly above and left of the view
  };
  for (const Case& c : cases) {
    TestTarget t(16, 16, std::bit_cast<uint32_t>(depth_clear_float));
    PackedPoint p[3];
    test::pack(c.tri, p);
    const float depth[3] = {1.0f, 2.0f, 3.0f};
    draw_flat_triangle_float(t.target(), p, depth, 0x77);
    int drawn = 0;
    for (uint32_t px : t.frame) drawn += px == 0xff000077u;
    EXPECT_EQ(drawn > 0, c.draws) << c.tri.x[0];
  }
}

}  // namespace
}  // namespace brandlow
